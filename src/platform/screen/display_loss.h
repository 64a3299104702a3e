// The connection to the display breaking while the game runs (the X server ended, or went out
// of reach). Xlib would end the program at once, without a word; the game says so instead and
// gets to finish what it must first. Also the one error of the X server that is no fault at
// all, which Xlib would end the program on too.
#pragma once

#include <functional>

namespace salvo::platform {

/// What the program does when its connection to the display breaks, before it says on stderr
/// that the display went away and ends with status 1. `last` runs once, on the game's thread,
/// and must not use the display.
void OnDisplayLost(std::function<void()> last);

/// Watches the connection of SDL's X11 video; SdlDisplay calls it once that video runs.
void WatchDisplayConnection();

/// Has the game go on when the X server refuses an event sent to a window that no longer
/// exists: the event had nobody to reach. SDL's video answers other programs with events to
/// their windows (a file dragged over the game: its source may close at once), and SDL's own
/// wait would wake itself with events to the game's window through a second connection, which
/// the server may take after the window has closed on the first (the event pump never waits
/// there). Xlib's own handler, which every other error still reaches, would end the program
/// with status 1. SdlDisplay calls it before SDL's video starts, which keeps the handler it
/// finds and puts it back before closing its connections.
void PassOverEventsToGoneWindows();

}  // namespace salvo::platform
