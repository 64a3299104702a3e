/*
 * Keeps two queues whose fronts both belong to pass next_: Due fills the local one as it hands out
 * messages, Received fills the other, and Step pops both together.
 */
#include "net/lockstep.h"

#include <utility>

namespace salvo::net {

std::vector<PassMessage> Lockstep::Due(int delay) {
    std::vector<PassMessage> due;
    // With next_ at 10 and a delay of 6, passes up to 16 go out.
    const int64_t last = next_ + (delay < 0 ? 0 : delay);
    while (nextToSend_ <= last) {
        // What was given goes with the first message; the passes after it carry nothing.
        due.push_back({nextToSend_++, std::exchange(given_, {})});
        mine_.push_back(due.back().commands);
    }
    return due;
}

std::optional<LockstepError> Lockstep::Received(PassMessage message) {
    if (message.pass != nextToReceive_)
        return LockstepError{"the other side sent pass " + std::to_string(message.pass) +
                             " where pass " + std::to_string(nextToReceive_) + " was due"};
    ++nextToReceive_;
    theirs_.push_back(std::move(message.commands));
    return std::nullopt;
}

std::optional<PassToStep> Lockstep::Step() {
    if (!CanStep()) return std::nullopt;
    PassToStep step{next_++, std::move(mine_.front()), std::move(theirs_.front())};
    mine_.pop_front();
    theirs_.pop_front();
    // The local commands were put in blue above, which is wrong when the local side is red.
    if (local_ == Side::red) std::swap(step.blue, step.red);
    return step;
}

}  // namespace salvo::net
