/*
 * Sets the owner of each base whose window holds the given point, whoever owned it before.
 */
#include "units/capture.h"

namespace salvo::units {

namespace {
constexpr float kRobotReach = 72;
constexpr float kPadMargin = 50;
constexpr float kPadFarEdge = 180;
}  // namespace

void CaptureBases(world::BaseArray& bases, float x, float y, uint8_t owner) {
    for (world::BaseRecord& base : bases) {
        // Each sum is a 32-bit float before the comparison.
        const float nearX = base.X + kPadMargin, farX = base.X + kPadFarEdge;
        const float nearY = base.Y + kPadMargin, farY = base.Y + kPadFarEdge;
        const float reachX = x + kRobotReach, reachY = y + kRobotReach;
        // Near edges count, far ones don't: with base.X at 100, x captures from 78 (150 - 72) to
        // just under 280.
        if (nearX <= reachX && x < farX && nearY <= reachY && y < farY) base.Owner = owner;
    }
}

}  // namespace salvo::units
