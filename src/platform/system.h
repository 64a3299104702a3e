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
/// that waits for the user. SALVO_NO_MESSAGE_BOX=1 in the environment keeps the box away.
void ReportFatal(std::string_view title, std::string_view message);

}  // namespace salvo::platform
