// The ground of the world as the camera sees it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pictures/surface.h"
#include "world/map_grid.h"

namespace salvo::world {

/// The tile picture of each cell value; a value without a picture draws nothing.
using TileSet = std::array<const platform::Surface*, 3>;

/// Composes the visible tiles on the 780 x 650 `tileBuffer`, the first column and row cut by
/// the camera's offsets within a tile, then copies its top-left 640 x 480 to `backBuffer`.
/// Leaves `srcRect` as the last blit set it. With `trapFailures`, a cell outside the grid
/// skips that tile alone (the buffer keeps what it held there); otherwise it throws.
void DrawTileLayer(const MapGrid& grid, int16_t scrollX, int16_t scrollY, const TileSet& tiles,
                   platform::Surface& tileBuffer, platform::Surface& backBuffer,
                   platform::Rect& srcRect, bool trapFailures);

}  // namespace salvo::world
