// The camera: the world point at the screen's top-left corner. It moves by edge scrolling in
// 50-pixel steps and by placement while a button is held on the minimap.
#pragma once

#include <cstdint>

namespace salvo::world {

/// One edge-scrolling step: the camera moves 50 pixels per pass.
inline constexpr int32_t kScrollStep = 50;

/// The camera position on one axis after one edge-scrolling step in `direction` (-1, 0 or +1)
/// for a view of `view` pixels on a world of `world` pixels. A step is taken only when the
/// whole step stays inside the world; direction 0 never moves.
int32_t ClampScroll(int32_t direction, int32_t position, int32_t view, int32_t world);

/// A player's camera: the world point at the screen's top-left corner. Each player looks
/// where they like; the match never reads it.
struct Camera {
    int16_t ScrollX = 0;
    int16_t ScrollY = 0;
};

struct CameraPoint {
    int16_t x = 0;
    int16_t y = 0;
    friend bool operator==(const CameraPoint&, const CameraPoint&) = default;
};

/// Where a button held on the minimap at screen point (mouseX, mouseY) puts the camera: the
/// point under the pointer becomes the view's top-left corner, snapped down to 50 pixels. In
/// the right 27 columns and the bottom 9 rows of the minimap the view shifts left or up so
/// that the point under the pointer stays in view.
CameraPoint MiniMapPlacement(int16_t mouseX, int16_t mouseY);

/// What the pointer tells the camera step. The input's Controls are one: the camera reads
/// them where the mouse handlers keep them.
struct PointerState {
    bool scrollingX = false;  ///< edge scrolling on, per axis
    bool scrollingY = false;
    int16_t scrollDirX = 0;  ///< -1, 0 or +1
    int16_t scrollDirY = 0;
    bool leftDown = false;  ///< a button is held on the playfield: no edge scrolling
    int16_t mouseX = 0;     ///< cursor, screen pixels
    int16_t mouseY = 0;
};

/// The camera step at the start of every pass: edge scrolling on each axis, then, during a
/// minimap drag, the placement, or the end of the drag once the pointer has left the minimap.
void CameraStep(const PointerState& pointer, int32_t worldWidth, int32_t worldHeight,
                int16_t& scrollX, int16_t& scrollY, bool& miniMapDrag);

}  // namespace salvo::world
