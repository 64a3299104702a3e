#include "units/facing.h"

#include <cmath>

#include "common/game_math.h"

namespace salvo::units {

namespace {
/// Facing within a quadrant whose angle grows with the facing (upper right, lower left).
int16_t Rising(int16_t first, int16_t a) {
    const int16_t step = a < 15 ? 0 : a < 30 ? 1 : a < 45 ? 2 : a < 60 ? 3 : a < 75 ? 4 : 5;
    return static_cast<int16_t>(first + step);
}
/// Facing within a quadrant whose angle shrinks as the facing grows (lower right, upper left).
int16_t Falling(int16_t first, int16_t a) {
    const int16_t step = a > 75 ? 0 : a > 60 ? 1 : a > 45 ? 2 : a > 30 ? 3 : a > 15 ? 4 : 5;
    return static_cast<int16_t>(first + step);
}
}  // namespace

int16_t FacingTowards(float orgx, float orgy, float tarx, float tary) {
    const float dx = std::fabs(orgx - tarx);
    const float dy = std::fabs(orgy - tary);
    const float divisor = dy > 0 ? dy : 1;
    const int16_t a = common::AtanDegrees(static_cast<double>(dx) / divisor);
    if (tarx > orgx) return tary < orgy ? Rising(0, a) : Falling(6, a);
    return tary > orgy ? Rising(12, a) : Falling(18, a);
}

}  // namespace salvo::units
