// The end of a leg and the steering back to the order point, alike for both sides.
#pragma once

#include <cstdint>

#include "records/robot_record.h"
#include "units/robot_body.h"

namespace salvo::units {

/// An order point closer than this at the end of a leg is stepped onto exactly.
inline constexpr double kArrivalSnap = 10;

/// A change of heading: a leg to (Int(x), Int(y)), then the facing from the robot towards
/// (x, y) into `turnDir`, then Turn to it.
void SteerTo(RobotBody& b, int16_t& turnDir, float x, float y, int64_t tick);

/// At the end of a leg: a new leg towards the order point, or standing exactly on it.
void FinishLeg(RobotBody& b, const RobotRecord& record, int16_t& turnDir, int64_t tick);

/// Ends the leg once the robot has reached or passed its end point on both axes. The four
/// direction cases are tested in turn, each against the leg the one before may have started.
void CheckArrival(RobotBody& b, const RobotRecord& record, int16_t& turnDir, int64_t tick);

}  // namespace salvo::units
