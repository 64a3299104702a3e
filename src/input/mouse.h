// The mouse: the cursor and the edge-scrolling flags, the minimap press, selection by click
// and by band, and orders. Each function is the body of the window's notification of the same
// name; they change the window's state and nothing else runs in between.
#pragma once

#include <cstdint>

#include "platform/random.h"

namespace salvo {
class Form1;
}

namespace salvo::input {

/// The pointer moved to screen point (x, y). Edge scrolling is on exactly while the pointer
/// rests on the outermost column or row of the screen; during a minimap drag the flags keep
/// their values.
void MouseMove(Form1& form, float x, float y);

/// A button went down at (x, y) with the modifier bits `shift`. Inside the minimap it starts
/// a drag; on the playfield any button but the right one clears the selection.
void MouseDown(Form1& form, int16_t button, int16_t shift, float x, float y);

/// A button went up at (x, y). What it does is decided by the press: after a minimap press it
/// only shows the acknowledgement; after a right press it gives the order and picks the
/// answer with `random`; after any other press it selects.
void MouseUp(Form1& form, platform::Random& random, float x, float y);

/// The click that follows every release: shows the last acknowledgement from the next pass.
void Click(Form1& form);

}  // namespace salvo::input
