/*
 * Fills a tile buffer with the cells under the camera, then copies its 640 x 480 view to the back
 * buffer. The first row and column are cropped through srcRect instead of being drawn at negative
 * positions, and later tiles shift by the cropped amount to close up.
 */
#include "world/tile_layer.h"

#include <exception>

#include "common/numeric.h"
#include "platform/screen/display.h"

namespace salvo::world {

namespace {
// The buffer holds 6 x 5 tiles: enough for any offset of a 640 x 480 view.
constexpr int kBufferColumns = 6;
// At the largest offset, 129, there remain 780 - 129 = 651 pixels across and 650 - 129 = 521 down.
constexpr int kBufferRows = 5;

void BlitCell(const MapGrid& grid, int column, int row, const TileSet& tiles,
              platform::Surface& tileBuffer, int x, int y, const platform::Rect& srcRect) {
    const int16_t value = grid(column, row);
    if (value < 0 || value >= static_cast<int>(tiles.size()) || !tiles[value]) return;
    tileBuffer.BltFast(x, y, *tiles[value], srcRect);
}
}  // namespace

void DrawTileLayer(const MapGrid& grid, int16_t scrollX, int16_t scrollY, const TileSet& tiles,
                   platform::Surface& tileBuffer, platform::Surface& backBuffer,
                   platform::Rect& srcRect, bool trapFailures) {
    const int ox = scrollX % kTileSize;
    const int oy = scrollY % kTileSize;
    const int cx0 = IntToInt32(scrollX / static_cast<double>(kTileSize));
    const int cy0 = IntToInt32(scrollY / static_cast<double>(kTileSize));

    // With scrollX 150, ox is 20 and cx0 is 1: column 0 shows its tile from pixel 20 on at x 0,
    // and column 1 follows at 130 - 20 = 110.
    srcRect = {ox, oy, kTileSize, kTileSize};
    int xOffset = 0;
    int yOffset = 0;
    for (int row = 0; row < kBufferRows; ++row) {
        for (int col = 0; col < kBufferColumns; ++col) {
            const int x = col * kTileSize - xOffset;
            const int y = row * kTileSize - yOffset;
            // On a 20-column map at scrollX 1950, cx0 is 15 and column 5 asks for cell 20, which
            // throws; untrapped, the exception skips the final copy.
            if (trapFailures) {
                try {
                    BlitCell(grid, cx0 + col, cy0 + row, tiles, tileBuffer, x, y, srcRect);
                } catch (const std::exception&) {
                    // A cell beyond the grid has no tile; the buffer keeps its old pixels.
                }
            } else {
                BlitCell(grid, cx0 + col, cy0 + row, tiles, tileBuffer, x, y, srcRect);
            }
            srcRect.Left = 0;
            xOffset = ox;
        }
        srcRect.Left = ox;
        srcRect.Top = 0;
        yOffset = oy;
        xOffset = 0;
    }
    srcRect = {0, 0, platform::kScreenWidth, platform::kScreenHeight};
    backBuffer.BltFast(0, 0, tileBuffer, srcRect);
}

}  // namespace salvo::world
