// The two sides of a match.
#pragma once

#include <cstdint>

namespace salvo {

/// Blue, the player's robots (the host's in a match of two, the top-left corner), and red, the
/// computer's robots or the second player's (the bottom-right).
enum class Side : uint8_t { Player, Enemy };

}  // namespace salvo
