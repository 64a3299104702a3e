// Facings: 24 headings, 0 straight up the screen and each step 15 degrees clockwise.
#pragma once

#include <cstdint>

namespace salvo::units {

inline constexpr int16_t kFacings = 24;

/// The facing from (orgx, orgy) towards (tarx, tary). The angle to the vertical is rounded to
/// whole degrees and bucketed per quadrant; a point straight above gives 23, not 0, and a point
/// on the same row is judged by its distance in pixels, as the divisor is then 1.
int16_t FacingTowards(float orgx, float orgy, float tarx, float tary);

}  // namespace salvo::units
