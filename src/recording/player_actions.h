// What a player does that a recording of version 3 keeps: the match's commands, what the player
// asks of the loop around the match, and what a replay needs to show the match as the player
// saw it (where the camera looked, the controls' help). The window tells them to whoever
// listens (the recorder) before it acts on them, and a replay hands them back to the window.
#pragma once

#include <cstdint>
#include <span>

#include "input/loop_flags.h"
#include "match/command.h"

namespace salvo::recording {

class PlayerActions {
  public:
    virtual ~PlayerActions() = default;
    /// Commands of `side`, applied in this order.
    virtual void GiveCommands(Side side, std::span<const Command> commands) = 0;
    virtual void AskLoop(input::LoopRequest request) = 0;
    /// From this pass on the camera looks at world point (x, y) (the screen's corner).
    virtual void LookAt(int16_t x, int16_t y) = 0;
    /// The controls' help shows over the standing match, or no longer.
    virtual void ShowHelp(bool shown) = 0;
};

}  // namespace salvo::recording
