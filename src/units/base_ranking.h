// The enemy's table of the five bases by distance, shared by all enemy robots.
#pragma once

#include <cstdint>

#include "common/bounded_array.h"
#include "units/robot_body.h"
#include "world/bases.h"

namespace salvo::units {

struct BaseDistance {
    uint8_t Base = 0;     ///< base number 1..5
    double Distance = 0;  ///< pixels from the robot that ranked them
};

/// BaseRanking(1..5), nearest first.
using BaseRankingArray = BoundedArray<BaseDistance, 1, 5>;

/// Ranks the bases by distance from the robot with four bubble passes; equal distances keep
/// the lower base number first.
void RankBases(RobotBody& b, const world::BaseArray& bases, BaseRankingArray& ranking);

}  // namespace salvo::units
