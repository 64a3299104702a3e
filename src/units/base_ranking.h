// Ranking the five bases by distance from an enemy robot.
#pragma once

#include "records/base_distance.h"
#include "units/robot_body.h"
#include "world/bases.h"

namespace salvo::units {

/// Ranks the bases by distance from the robot with four bubble passes; equal distances keep
/// the lower base number first.
void RankBases(RobotBody& b, const world::BaseArray& bases, BaseRankingArray& ranking);

}  // namespace salvo::units
