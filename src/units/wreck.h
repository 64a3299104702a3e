// Drawing a robot and its burning wreck, alike for both sides.
#pragma once

#include <cstdint>

#include "platform/pictures/surface.h"
#include "records/robot_record.h"
#include "units/robot_body.h"

namespace salvo::units {

/// Cells of the explosion sheets, pixels.
inline constexpr int32_t kExplosionCellW = 124;
inline constexpr int32_t kExplosionCellH = 128;

/// Draws the robot's frame if it is alive, its position point 10 pixels above the frame's
/// bottom edge, and, alive or not, stores the rounded position in (drawX, drawY) and the
/// exact one in the record.
void DrawRobot(const RobotBody& b, RobotRecord& record, const platform::Surface& dds,
               platform::Surface& dest, int16_t scrollX, int16_t scrollY, int16_t& drawX,
               int16_t& drawY);

/// One pass of the wreck centred on screen point (x, y): the robot stops and loses its order
/// point, cell explFrame is drawn (cell 0 draws nothing), and the counter moves on. Returns
/// true when the explosion has ended: the side's sheet selector has flipped and the counter is
/// back at 0, and the robot is to be put back into play.
bool BurnWreck(RobotBody& b, RobotRecord& record, uint8_t& sheetSelector,
               const platform::Surface& dds, platform::Surface& dest, int16_t x, int16_t y);

}  // namespace salvo::units
