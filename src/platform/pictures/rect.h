// The source rectangle of a blit, in the convention the whole game uses.
#pragma once

#include <cstdint>

namespace salvo::platform {

/// Left and Top are inclusive, Right and Bottom exclusive: (0, 0, 640, 480) is the whole screen.
struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace salvo::platform
