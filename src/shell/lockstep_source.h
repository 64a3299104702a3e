// Where the passes of a match in lockstep come from: a network session, or a recording of one.
// The window steps a pass only when the source hands it over, with both sides' commands, and
// gives the local player's commands to the source instead of to the match: they come back in
// the pass in which both games apply them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/command.h"

namespace salvo {

/// One pass to step: blue's commands are applied first, then red's, on both machines.
struct LockstepPass {
    int64_t pass = 0;
    std::vector<Command> blue;
    std::vector<Command> red;
};

class LockstepSource {
  public:
    virtual ~LockstepSource() = default;
    /// The next pass, once it is due and both sides' commands for it are here; none yet
    /// otherwise (the window shows its last picture and asks again at the next frame). The
    /// source sets the match's clock to the pass it hands over.
    virtual std::optional<LockstepPass> NextPass() = 0;
    /// What the match waits for while no pass comes, in a player's words ("" when it only
    /// waits for its time).
    virtual std::string Waiting() const = 0;
    /// The pass after the one handed over is due already: the window is behind its time and
    /// may leave this pass's picture unshown to catch up.
    virtual bool Behind() const = 0;
    /// The local player's command, for a pass still to come; false when it cannot be given
    /// (a side's fourth pause in a match).
    virtual bool Give(const Command& command) = 0;
    /// Pass `pass` has been stepped whole.
    virtual void Stepped(int64_t pass) = 0;
    /// The match reached its end in pass `pass` (after Stepped).
    virtual void Ended(int64_t pass) = 0;
    /// The player asks for another match from the end picture.
    virtual void Again() = 0;
    /// The player stops the match (Esc): for a network match, leaving it.
    virtual void Leave() = 0;
};

}  // namespace salvo
