// Lockstep for two players: both games step the same passes from the same commands. A game
// sends its own commands for each pass ahead of the pass it steps by the input delay, and
// steps a pass only once it holds both sides' commands for it. No network here: the game
// passes messages in and out, so that this is tested alone and the page shares it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace salvo::net {

/// One side's commands for one pass (none when it gave none).
struct PassMessage {
    int64_t pass = 0;
    std::vector<Command> commands;
    friend bool operator==(const PassMessage&, const PassMessage&) = default;
};

/// Both sides' commands for the pass to step now; blue's are applied first, on both machines.
struct PassToStep {
    int64_t pass = 0;
    std::vector<Command> blue;
    std::vector<Command> red;
};

/// What the other side sent that lockstep cannot take: the match cannot go on from it.
struct LockstepError {
    std::string why;
};

class Lockstep {
  public:
    explicit Lockstep(Side local) : local_(local) {}

    /// A command the local player gives now: it goes with the next pass message not yet
    /// sent, so it takes effect on both machines at that pass.
    void Give(const Command& command) { given_.push_back(command); }

    /// The pass messages to send now, so that every pass up to the next to step plus `delay`
    /// has been sent. A delay that shrinks sends nothing until the steps catch up with it.
    std::vector<PassMessage> Due(int delay);

    /// The other side's next pass message. Returns the error when it is not the pass
    /// expected (every pass, in order, none twice).
    std::optional<LockstepError> Received(PassMessage message);

    /// Whether the next pass can be stepped: both sides' messages for it are here.
    bool CanStep() const { return !mine_.empty() && !theirs_.empty(); }
    /// Whether the next pass waits for the other side (the local side never waits on itself
    /// once Due has been asked).
    bool WaitingForOther() const { return theirs_.empty(); }

    /// Takes both sides' commands for the next pass; none while it cannot be stepped.
    std::optional<PassToStep> Step();

    /// The next pass to step (0 before the first).
    int64_t NextPass() const { return next_; }
    /// The first pass not yet sent.
    int64_t NextToSend() const { return nextToSend_; }
    Side Local() const { return local_; }

  private:
    Side local_;
    int64_t next_ = 0;
    int64_t nextToSend_ = 0;
    int64_t nextToReceive_ = 0;
    std::vector<Command> given_;               ///< commands given since the last pass message went
    std::deque<std::vector<Command>> mine_;    ///< sent, not yet stepped, from pass next_ on
    std::deque<std::vector<Command>> theirs_;  ///< received, not yet stepped, from pass next_ on
};

}  // namespace salvo::net
