// Drawing what the robots' pass leaves: a robot's sprite, its burning wreck, its live shots.
// The window draws them at the moments of the pass when the rules have placed them.
#pragma once

#include <cstdint>

#include "platform/pictures/surface.h"
#include "records/robot_record.h"
#include "units/robot_body.h"

namespace salvo {

/// A live robot's sprite frame, its position point 10 pixels above the frame's bottom edge.
void DrawSprite(const units::RobotBody& b, const RobotRecord& r, const platform::Surface& sheet,
                platform::Surface& dest, int16_t scrollX, int16_t scrollY);
/// The cell a wreck burns in this pass, centred on screen point (x, y); cell 0 draws nothing.
void DrawWreckCell(const units::RobotBody& b, const platform::Surface& sheet,
                   platform::Surface& dest, int16_t x, int16_t y);
/// The live shots of a firer that is alive, as its flight pass left them: 3 x 3 pixels of the
/// sheet's top-left corner for a twin-gun firer, 6 x 6 for a heavy gun.
void DrawShots(const RobotRecord& firer, const platform::Surface& sheet, platform::Surface& dest,
               int16_t scrollX, int16_t scrollY);

}  // namespace salvo
