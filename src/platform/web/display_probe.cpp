// The page's display: a canvas. Its pixels are copied in whole by the browser, which is
// cheaper than a WebGL renderer that would run on the processor where the browser has no
// graphics card; and nobody but the page decides about fullscreen.
#include "platform/screen/display_probe.h"

namespace salvo::platform {

int X11ScreenDepth() {
    return 0;  // no X server: the window's own pixel format tells the depth
}

DisplayTraits ProbeDisplay() {
    return {.rendersInHardware = false, .windowManager = true};
}

}  // namespace salvo::platform
