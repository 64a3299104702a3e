#include "match/match_time.h"

namespace salvo {

uint32_t MatchTime::TickCount() const {
    if (paused_) return pausedAt_;
    return clock_.TickCount() - pauses_;  // unsigned: the count wraps as the clock's does
}

void MatchTime::Pause(uint32_t now) {
    if (paused_) return;
    pausedAt_ = now - pauses_;
    paused_ = true;
}

void MatchTime::Resume(uint32_t now) {
    if (!paused_) return;
    pauses_ = now - pausedAt_;
    paused_ = false;
}

}  // namespace salvo
