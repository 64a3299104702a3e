// The battlefield tiles: open ground, the obstacle and the three capture pads.
#pragma once

#include "image.h"

namespace assetgen::terrain {

inline constexpr int kTileSize = 130;

/// Scorched earth with pebbles; repeats seamlessly in both directions.
Image GroundTile();
/// A heap of boulders and broken concrete on the same ground: its border matches GroundTile.
Image ObstacleTile();
/// Capture pad: 0 neutral grey, 1 player blue, 2 enemy red. The corners off the pad are
/// transparent so the ground shows.
Image BaseTile(int owner);

}  // namespace assetgen::terrain
