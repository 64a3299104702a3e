// What the program asks of the system outside the game window: where it lives and how to tell
// the user it cannot go on.
#pragma once

#include <filesystem>
#include <string_view>

namespace salvo::platform {

/// The folder of the running executable, where the map, pictures and Audio/ lie beside it.
/// Throws std::runtime_error when the system will not tell.
std::filesystem::path ProgramFolder();

/// True when a message box could be seen: video is running or a display is named, and the
/// video driver is not one of SDL's invisible ones (dummy, offscreen).
bool HasDisplay();

/// Prints "title: message" on stderr and, when a display exists, shows it in an error box
/// that waits for the user. SALVO_NO_MESSAGE_BOX=1 in the environment keeps the box away, and
/// so does a screen the box would not fit or show legibly (see MessageBoxFits). While the box
/// waits, SIGHUP, SIGTERM and SIGINT end the program at once with status 1.
void ReportFatal(std::string_view title, std::string_view message);

/// `message` broken into lines of at most `width` characters (at spaces where it has them),
/// at most `lines` of them; what does not fit ends in "...".
std::string WrapForBox(std::string_view message, size_t width, size_t lines);

/// What a message box needs of the screen: SDL draws its box in the colours of a 24-bit
/// screen and does not wrap its text.
struct ScreenTraits {
    int width = 0, height = 0;
    int depth = 0;            ///< bits per pixel
    bool trueColour = false;  ///< pixels hold their colour, not an index into a palette
};
/// True when a box of wrapped text fits `screen` and shows its colours right: true colour 24
/// or 32 bits deep, and at least 640 x 480.
bool MessageBoxFits(const ScreenTraits& screen);

/// Has SIGHUP (the terminal went away), SIGTERM and SIGINT ask the game to close, as closing
/// its window does, and makes a file grown to its size limit (SIGXFSZ) and a pipe whose reader
/// went away (SIGPIPE) errors of the write instead of the end of the program. Call before SDL
/// starts, which then leaves them alone.
void CatchEndSignals();
/// The signal that asked the game to close: SIGHUP, SIGTERM or SIGINT; 0 while none has.
int EndSignal();
/// True once for each time a signal asked the game to close: the event pump closes the window.
bool TakeEndRequest();

}  // namespace salvo::platform
