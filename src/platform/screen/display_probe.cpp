#include "platform/screen/display_probe.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

namespace salvo::platform {

namespace {

bool SoftwareOpenGlForced() {
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");  // Mesa's own switch
    return software && *software && std::string_view(software) != "0";
}

/// The window named by `property` of `window`, or 0 (EWMH: a window manager names its check
/// window on the root, and the check window names itself).
Window WindowProperty(::Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = *reinterpret_cast<const Window*>(data);  // Xlib hands 32-bit items as longs
    if (data) XFree(data);
    return found;
}

/// A stale check window must not end the program: Xlib's default handler would.
int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

DisplayTraits ProbeX11() {
    DisplayTraits traits;
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return traits;
    const auto previousHandler = XSetErrorHandler(IgnoreError);
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        traits.rendersInHardware = traits.rendersInHardware ||
                                   XQueryExtension(display, extension, &opcode, &event, &error);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window manager = WindowProperty(display, DefaultRootWindow(display), check);
    traits.windowManager = manager != 0 && WindowProperty(display, manager, check) == manager;
    XSync(display, False);  // any error of ours arrives before the old handler is back
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return traits;
}

}  // namespace

int X11ScreenDepth() {
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const int depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    return depth;
}

DisplayTraits ProbeDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    DisplayTraits traits;
    if (name == "x11")
        traits = ProbeX11();
    else
        traits.rendersInHardware = !name.empty() && name != "dummy" && name != "offscreen";
    if (SoftwareOpenGlForced()) traits.rendersInHardware = false;
    return traits;
}

}  // namespace salvo::platform
