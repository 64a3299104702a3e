#include "input/selection_rules.h"

#include "common/numeric.h"

namespace salvo::input {

namespace {
constexpr float kHalfBox = 36;  ///< half the width of a robot's box
constexpr float kHitHeight = 72;
}  // namespace

bool HitByClick(float ux, float uy, float cx, float cy) {
    return Int(ux - kHalfBox) <= cx && Int(ux + kHalfBox) > cx && Int(uy - kHitHeight) <= cy &&
           Int(uy) > cy;
}

bool CaughtByBand(float ux, float uy, const Band& b) {
    const double l = Int(ux - kHalfBox);
    const double r = Int(ux + kHalfBox);
    const double t = Int(uy - kHalfBox);
    const double bottom = Int(uy + kHalfBox);
    // Each test is written for one direction of the drag; any pairing of a horizontal and a
    // vertical test catches, so a band dragged one way can catch what the other way would not.
    const bool rightward = l >= b.sx && r < b.ex;
    const bool leftward = l <= b.sx && r > b.ex;
    const bool downward = bottom > b.sy && t <= b.ey;
    const bool upward = bottom < b.sy && t >= b.ey;
    return (rightward || leftward) && (downward || upward);
}

}  // namespace salvo::input
