// The two sides of a match.
#pragma once

#include <cstdint>

namespace salvo {

/// The player's robots (blue, the top-left corner) and the computer's (red, the bottom-right).
enum class Side : uint8_t { Player, Enemy };

}  // namespace salvo
