// The game's trigonometry, the same on every build: the C libraries of the desktop (glibc)
// and of the page (musl) round some results differently in the last bit, and a facing or a
// shot's step that came out otherwise would make a recorded match play differently.
#pragma once

#include <cstdint>

namespace salvo::common {

/// The game's own value of pi for degrees; it keeps a facing of 45 for equal offsets.
inline constexpr double kGamePi = 3.14159265358979;

/// RoundToInt16(std::atan(ratio) * 180 / kGamePi) as glibc computes it, for every ratio of
/// zero or more: the whole number of degrees, 0 to 90, of the angle whose tangent is `ratio`.
int16_t AtanDegrees(double ratio);

/// std::sin and std::cos of `degrees` * kGamePi / 180 as glibc computes them, for the angles
/// a shot flies at off an axis: 14, 29, 59 and 74 degrees. Throws std::out_of_range for any
/// other angle.
double ShotSine(double degrees);
double ShotCosine(double degrees);

}  // namespace salvo::common
