/*
 * Draws the minimap in layers on the back buffer: background, obstacle marks, base marks, then the
 * frame of the camera's view. Later blits lie over earlier ones, so their order matters. The
 * caller's srcRect is reused throughout and must be set to the picture size before each group of
 * blits.
 */
#include "world/minimap.h"

#include "common/numeric.h"

namespace salvo::world {

namespace {
constexpr int32_t kMarkSize = 4;  ///< obstacle and base marks
constexpr int32_t kViewWidth = 20;
constexpr int32_t kViewHeight = 14;

const platform::Surface& BaseMark(const MiniMapPictures& p, uint8_t owner) {
    if (owner == kPlayerOwned) return p.playerBase;
    if (owner == kEnemyOwned) return p.enemyBase;
    return p.block;  // a neutral base looks like an obstacle
}
}  // namespace

bool InsideMiniMap(double x, double y) {
    return x > kMiniMapLeft && x < kMiniMapLeft + kMiniMapSize && y > kMiniMapTop &&
           y < kMiniMapTop + kMiniMapSize;
}

// The last cell, 19, starts at world 2470; 2470 / 33 gives 74, so its 4-pixel mark ends exactly at
// the box's 78.
int32_t ToMiniMap(int32_t origin, double v) {
    return origin + IntToInt32(v / kMiniMapScale);
}

void DrawMiniMap(const MiniMapPictures& pictures, const MapGrid& grid, const BaseArray& bases,
                 int16_t scrollX, int16_t scrollY, int32_t left, int32_t top,
                 platform::Surface& backBuffer, platform::Rect& srcRect) {
    srcRect = {0, 0, kMiniMapSize, kMiniMapSize};
    backBuffer.BltFast(kMiniMapLeft, kMiniMapTop, pictures.background, srcRect);

    srcRect = {0, 0, kMarkSize, kMarkSize};
    // The grid needs at least 20 columns and rows, since reading outside it throws; cells past 19
    // are not drawn.
    for (int c = 0; c < kMiniMapCells; ++c)
        for (int r = 0; r < kMiniMapCells; ++r)
            if (grid(c, r) == kObstacleCell)
                backBuffer.BltFast(ToMiniMap(left, c * kTileSize), ToMiniMap(top, r * kTileSize),
                                   pictures.block, srcRect);

    for (const BaseRecord& base : bases)
        backBuffer.BltFast(ToMiniMap(left, base.X), ToMiniMap(top, base.Y),
                           BaseMark(pictures, base.Owner), srcRect);

    // Drawn before the robot dots, so the dots lie over the frame.
    srcRect = {0, 0, kViewWidth, kViewHeight};
    backBuffer.BltFast(ToMiniMap(left, scrollX), ToMiniMap(top, scrollY), pictures.view, srcRect);
}

}  // namespace salvo::world
