// The mouse: the cursor and the edge-scrolling flags, the minimap press, selection by click
// and by band, and orders. Each function is the body of the window's notification of the same
// name; they change the pointer's state and the message named, and give the match's command,
// if any, back to the window, which applies it at once.
#pragma once

#include <cstdint>
#include <optional>

#include "input/controls.h"
#include "match/command.h"
#include "world/camera.h"
#include "world/message.h"

namespace salvo {
class Match;
enum class Side : uint8_t;
}  // namespace salvo

namespace salvo::input {

/// The robot of the player's `side` a left click at screen point (x, y) selects, seen from
/// `camera`: the last one hit, the highest index; -1 for none.
int16_t RobotHitByClick(const world::Camera& camera, const Match& match, Side side, float x,
                        float y);

/// The pointer moved to screen point (x, y). Edge scrolling is on exactly while the pointer
/// rests on the outermost column or row of the screen; during a minimap drag the flags keep
/// their values.
void MouseMove(Controls& controls, float x, float y);

/// A button went down at (x, y) with the modifier bits `shift`. Inside the minimap it starts
/// a drag; on the playfield any button but the right one clears the selection.
void MouseDown(Controls& controls, int16_t button, int16_t shift, float x, float y);

/// A button went up at (x, y). What it does is decided by the press: after a minimap press it
/// only shows the acknowledgement; after a right press it gives the order of `side`: the
/// selected robots to the world point under the pointer; after any other press it selects, by
/// the robots' positions in `match` seen from the player's `camera`. The robots selected and
/// ordered are those of the player's `side`.
std::optional<Command> MouseUp(Controls& controls, world::MessageState& message,
                               const world::Camera& camera, const Match& match, Side side, float x,
                               float y);

/// The click that follows every release: shows the last acknowledgement from the next pass.
void Click(world::MessageState& message);

}  // namespace salvo::input
