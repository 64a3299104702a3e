// The connection to the display breaking while the game runs (the X server ended, or went out
// of reach). Xlib would end the program at once, without a word; the game says so instead and
// gets to finish what it must first.
#pragma once

#include <functional>

namespace salvo::platform {

/// What the program does when its connection to the display breaks, before it says on stderr
/// that the display went away and ends with status 1. `last` runs once, on the game's thread,
/// and must not use the display.
void OnDisplayLost(std::function<void()> last);

/// Watches the connection of SDL's X11 video; SdlDisplay calls it once that video runs.
void WatchDisplayConnection();

}  // namespace salvo::platform
