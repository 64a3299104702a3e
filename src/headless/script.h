// The headless runner's event script: one notification per line, "PASS EVENT ARGS".
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <vector>

#include "platform/events/window_events.h"

namespace salvo::headless {

/// The pass of a script line; kTitlePass for events of the title screen.
inline constexpr int32_t kTitlePass = -1;

struct ScriptLine {
    int32_t pass = 0;
    platform::Notification event;
};

/// A malformed script; the message names the line.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Reads lines such as "12 down 1 0 320 200", "title key 32", "# comment".
std::vector<ScriptLine> ParseScript(std::istream& in);

}  // namespace salvo::headless
