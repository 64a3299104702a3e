// The keyboard only starts and leaves the game: space starts, Esc stops and quits. Which keys
// those are is the binding table's (key_bindings.h).
#pragma once

#include "input/key_bindings.h"
#include "input/loop_flags.h"

namespace salvo::input {

/// A key going down: Stop ends the frame loop after the current pass.
void KeyDown(LoopFlags& loop, KeyAction action);
/// A key typed: Start ends the title screen; Quit ends it too and makes the next clock tick
/// close the game.
void KeyPress(LoopFlags& loop, KeyAction action);

}  // namespace salvo::input
