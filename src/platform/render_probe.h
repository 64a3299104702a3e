// Whether the display draws with a graphics card, asked before any OpenGL library is loaded.
#pragma once

namespace salvo::platform {

/// True when an SDL renderer on the current video driver would run on a graphics card. On X11
/// that is a server offering direct rendering (DRI3, DRI2 or NVIDIA's GLX); Xvfb, VNC and
/// remote desktops offer none, and OpenGL there is Mesa's software rasteriser. Other drivers
/// with a screen are taken to have one; SDL's invisible drivers have none. Call with SDL's
/// video running.
bool DisplayRendersInHardware();

}  // namespace salvo::platform
