// The headless runner's event script: one notification per line, "PASS EVENT ARGS".
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "match/match.h"
#include "platform/events/window_events.h"

namespace salvo::headless {

/// The pass of a script line; kTitlePass for events of the title screen.
inline constexpr int32_t kTitlePass = -1;

/// An order given straight to a side's robots, as the other player's window would give it:
/// "PASS order SIDE X Y ROBOT..." with SIDE blue or red and (X, Y) a point of the world.
struct ScriptOrder {
    Side side = Side::Player;
    int16_t x = 0;
    int16_t y = 0;
    std::vector<int16_t> robots;
};

struct ScriptLine {
    int32_t pass = 0;
    platform::Notification event;  ///< unused when the line is an order
    std::optional<ScriptOrder> order;
};

/// A malformed script; the message names the line.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Reads lines such as "12 down 1 0 320 200", "title key 32", "40 order red 1500 1600 0 2",
/// "# comment".
std::vector<ScriptLine> ParseScript(std::istream& in);

}  // namespace salvo::headless
