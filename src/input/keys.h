// The keyboard only starts and leaves the game: space starts, Esc stops and quits.
#pragma once

#include <cstdint>

#include "input/loop_flags.h"

namespace salvo::input {

/// Esc going down stops the frame loop after the current pass.
void KeyDown(LoopFlags& loop, int16_t keyCode);
/// Space ends the title screen; Esc ends it too and makes the next clock tick close the game.
void KeyPress(LoopFlags& loop, int16_t charCode);

}  // namespace salvo::input
