// What the display offers, asked before the game window exists and before any OpenGL library
// is loaded.
#pragma once

#include <string_view>

namespace salvo::platform {

struct DisplayTraits {
    /// An SDL renderer would run on a graphics card. On X11 that is a server offering direct
    /// rendering (DRI3, DRI2 or NVIDIA's GLX); Xvfb, VNC and remote desktops offer none, and
    /// OpenGL there is Mesa's rasteriser on the processor. Other drivers with a screen are
    /// taken to have one; SDL's invisible drivers have none.
    bool rendersInHardware = false;
    /// A window manager runs. Without one (a bare X server, a kiosk) nobody acts on a
    /// fullscreen request: SDL would wait for an answer in vain.
    bool windowManager = true;
};

/// Asks the current SDL video driver's display. Call with SDL's video running.
DisplayTraits ProbeDisplay();

/// Bits a pixel of the X display named in DISPLAY (its root window's depth); 0 when it cannot
/// be reached.
int X11ScreenDepth();

/// True for a video driver that shows nothing (SDL's `offscreen`, `dummy` and its `evdev`
/// variant) when `requested`, the comma-separated list in SDL_VIDEODRIVER, does not name it:
/// SDL falls back to one of those when the connection to the display fails.
bool IsUnaskedInvisibleDriver(std::string_view driver, std::string_view requested);

}  // namespace salvo::platform
