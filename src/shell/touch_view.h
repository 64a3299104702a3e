// What the touch screen's gestures read of the window: is a robot of the player's under a
// finger, are robots selected.
#pragma once

#include "input/touch_gestures.h"
#include "shell/form1.h"

namespace salvo {

/// Reads `form` at each tap; `form` outlives the gestures.
input::TouchView TouchViewOf(const Form1& form);

}  // namespace salvo
