// The commands: the closed set of what changes a match from outside, each naming the side that
// gives it. A player's notifications become commands through the input rules; a recording and
// the network hand them over as text (command_text.h). Match::Apply is their one entry.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "match/side.h"

namespace salvo {

/// The side's robots `robots` (0 to 5, each at most once), in this order, go to world point
/// (x, y). With no robot it still draws its acknowledgement, as a right click with nothing
/// selected does.
struct Order {
    Side side = Side::Player;
    std::vector<int16_t> robots;
    int16_t x = 0;
    int16_t y = 0;
    bool operator==(const Order&) const = default;
};

/// The match stands: the robots' time and the match clock stop.
struct Pause {
    Side side = Side::Player;
    bool operator==(const Pause&) const = default;
};

/// The match goes on, as if it had never stood.
struct Resume {
    Side side = Side::Player;
    bool operator==(const Resume&) const = default;
};

using Command = std::variant<Order, Pause, Resume>;

inline Side SideOf(const Command& command) {
    return std::visit([](const auto& c) { return c.side; }, command);
}

/// A robot index a command may name: 0 to 5.
inline constexpr int16_t kLastRobot = 5;

}  // namespace salvo
