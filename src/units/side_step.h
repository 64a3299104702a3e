// Moving out of the way of robots of the same side: step back, then detour to a diagonal point.
#pragma once

#include <array>
#include <cstdint>

#include "platform/random.h"
#include "records/robot_record.h"
#include "units/robot_body.h"
#include "world/map_grid.h"

namespace salvo::units {

struct SideStepRule {
    float box;  ///< half size of another robot's box
    /// Offsets of the candidate points for m = 1..4 (a draw of 5 uses the fourth).
    std::array<std::array<float, 2>, 4> offsets;
    /// Blocked cells stop the robot and rule out candidates; null when the side ignores them.
    const world::MapGrid* obstacles;
};

/// The side-step point shared by all robots of one side: -1, -1 when none is pending.
struct SideStepPoint {
    float& x;
    float& y;
};

/// Robot (x, y) lies in the box of a robot standing at (ox, oy).
bool InRobotBox(float x, float y, float ox, float oy, float box);

/// Tests the robot against every other robot of its side, in index order. Each time it is
/// blocked it steps back by `e` seconds of its velocity and walks to a side-step point.
void AvoidOwnSide(RobotBody& b, const RobotArray& own, const SideStepRule& rule,
                  SideStepPoint point, int16_t& turnDir, platform::Random& random, float e,
                  int64_t tick);

}  // namespace salvo::units
