/*
 * Judges by the environment and SDL's current video driver whether drawing would use a graphics
 * card. Only the X11 driver needs a question to the server, asked over a short-lived connection of
 * its own.
 */
#include "platform/render_probe.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

namespace salvo::platform {

namespace {

bool X11ServerRendersDirectly() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    int opcode = 0, event = 0, error = 0;
    bool direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        direct = direct || XQueryExtension(display, extension, &opcode, &event, &error);
    XCloseDisplay(display);
    return direct;
}

}  // namespace

bool DisplayRendersInHardware() {
    // Mesa's own switch to its software rasteriser.
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty and "0" leave the choice to the driver; "1" answers false before any display is
    // contacted.
    if (software && *software && std::string_view(software) != "0") return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name == "x11") return X11ServerRendersDirectly();
    return !name.empty() && name != "dummy" && name != "offscreen";
}

}  // namespace salvo::platform
