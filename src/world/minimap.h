// The minimap: a 78 x 78 overview of the world at the left end of the status bar.
#pragma once

#include <cstdint>

#include "platform/pictures/rect.h"
#include "platform/pictures/surface.h"
#include "world/bases.h"
#include "world/map_grid.h"

namespace salvo::world {

/// World pixels per minimap pixel: the 2600-pixel world fits in 78 pixels.
inline constexpr int32_t kMiniMapScale = 33;
/// The minimap's box on screen, in screen pixels.
inline constexpr int32_t kMiniMapLeft = 10;
inline constexpr int32_t kMiniMapTop = 390;
inline constexpr int32_t kMiniMapSize = 78;
/// The minimap shows cells 0..19 on each axis: it is made for the 20 x 20 map.
inline constexpr int kMiniMapCells = 20;

/// True strictly inside the minimap's box (10 < x < 88, 390 < y < 468): a press on its outer
/// ring of pixels belongs to the playfield.
bool InsideMiniMap(double x, double y);

/// The minimap pixel of world coordinate `v` on an axis whose minimap starts at `origin`.
int32_t ToMiniMap(int32_t origin, double v);

/// The pictures the minimap step draws.
struct MiniMapPictures {
    const platform::Surface& background;  ///< 78 x 78
    const platform::Surface& block;       ///< 4 x 4: obstacle cell and neutral base
    const platform::Surface& playerBase;  ///< 4 x 4
    const platform::Surface& enemyBase;   ///< 4 x 4
    const platform::Surface& view;        ///< 20 x 14: the part of the world on screen
};

/// The minimap step of the pass: background, obstacle marks, base marks by owner and the view
/// frame at camera (scrollX, scrollY), the minimap's top-left corner at (left, top). The robot
/// dots are drawn later, in each robot's turn. Leaves `srcRect` as its last blit set it.
void DrawMiniMap(const MiniMapPictures& pictures, const MapGrid& grid, const BaseArray& bases,
                 int16_t scrollX, int16_t scrollY, int32_t left, int32_t top,
                 platform::Surface& backBuffer, platform::Rect& srcRect);

}  // namespace salvo::world
