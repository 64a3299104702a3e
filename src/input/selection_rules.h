// Which robots a click or a dragged band picks. The rules look at positions only: whether a
// robot is alive does not matter.
#pragma once

#include <cstdint>

namespace salvo::input {

/// True when a single click at world point (cx, cy) hits a robot standing at (ux, uy): the hit
/// box is 72 pixels wide, centred on the robot, and reaches 72 pixels up from its feet.
bool HitByClick(float ux, float uy, float cx, float cy);

/// A dragged band in world pixels: (sx, sy) where the button went down, (ex, ey) the cursor.
struct Band {
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t ex = 0;
    int32_t ey = 0;
};

/// True when the band catches a robot standing at (ux, uy), judged by the 72 x 72 box centred
/// on it. For a band larger than the box, what "caught" means depends on the drag's
/// direction: to the right and down the box
/// must lie inside the band horizontally and overlap it vertically; to the left and down it
/// must overlap both ways; to the right and up lie inside both ways; to the left and up
/// overlap horizontally and lie inside vertically.
bool CaughtByBand(float ux, float uy, const Band& band);

}  // namespace salvo::input
