// What happens to a robot's record when it is placed each pass, and to its wreck while it
// burns, alike for both sides. Drawing them is the window's.
#pragma once

#include <cstdint>

#include "records/robot_record.h"
#include "units/robot_body.h"

namespace salvo::units {

/// Stores the robot's rounded position in (drawX, drawY), the side's last-placed point, and the
/// exact one in the record, alive or not.
void PlaceRobot(const RobotBody& b, RobotRecord& record, int16_t& drawX, int16_t& drawY);
/// One pass of the wreck: the robot stops and loses its order point, and the explosion's cell
/// counter moves on (the window draws cell explFrame first; cell 0 draws nothing). Returns true
/// when the explosion has ended: the side's sheet selector has flipped and the counter is back
/// at 0, and the robot is to be put back into play.
bool BurnWreck(RobotBody& b, RobotRecord& record, uint8_t& sheetSelector);

}  // namespace salvo::units
