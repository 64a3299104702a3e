// Which SDL video driver was asked for: shared by the desktop's and the page's display.
#include <SDL.h>

#include <string_view>

#include "platform/screen/display_probe.h"

namespace salvo::platform {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    // SDL compares driver names without regard to case.
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool IsUnaskedInvisibleDriver(std::string_view driver, std::string_view requested) {
    bool invisible = false;
    for (const std::string_view name : {"offscreen", "dummy", "evdev"})
        invisible = invisible || SameName(driver, name);
    if (!invisible) return false;
    while (!requested.empty()) {
        const size_t comma = requested.find(',');
        if (SameName(requested.substr(0, comma), driver)) return false;
        requested =
            comma == std::string_view::npos ? std::string_view() : requested.substr(comma + 1);
    }
    return true;
}

}  // namespace salvo::platform
