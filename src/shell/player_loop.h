// What happens around the match in the game the player plays: pause (P, Pause, the window's
// focus lost), the controls' help (F1), play again (space on the end picture), the record on
// the title and the history of finished matches. Off, the match is played alone, as 1.0.0
// played it: the headless runner and its scripts, and the replays of 1.0.0's recordings.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/match_result.h"

namespace salvo {

struct PlayerLoop {
    bool on = false;
    /// Shown on the title under the keys; empty: nothing.
    std::string recordLine;
    /// Told of every match that reaches its end (not one stopped with Esc).
    std::function<void(const MatchResult& result)> matchFinished;
    /// Told when the match starts or stops standing: the sound effects stop with it.
    std::function<void(bool paused)> pausedChanged;
    /// On the title, sees each typed character first (the menu of network matches); true
    /// when it took it, and the title does nothing more with it.
    std::function<bool(int16_t charCode)> titleKey;
    /// On the title, the lines of that menu, drawn over the title's own; none: no menu.
    std::function<std::vector<std::string>()> titleLines;
};

}  // namespace salvo
