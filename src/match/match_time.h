// The time the robots move by: the game's clock less every pause. While the match stands the
// time stands, and when it goes on it goes on from there: no robot jumps ahead by the pause.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace salvo {

class MatchTime final : public platform::Clock {
  public:
    explicit MatchTime(const platform::Clock& clock) : clock_(clock) {}

    /// While running, the clock's reading less the pauses so far; while paused, the time the
    /// pause began, without asking the clock.
    uint32_t TickCount() const override;

    /// The match stands from `now` (a reading of the game's clock) on.
    void Pause(uint32_t now);
    /// The match goes on at `now`; the pause is taken off every later reading.
    void Resume(uint32_t now);
    bool Paused() const { return paused_; }
    /// No pause so far and none now: the time is the clock's again.
    void Reset() {
        paused_ = false;
        pausedAt_ = pauses_ = 0;
    }

  private:
    const platform::Clock& clock_;
    bool paused_ = false;
    uint32_t pausedAt_ = 0;  ///< the match's time when the pause began
    uint32_t pauses_ = 0;    ///< milliseconds of every pause so far
};

}  // namespace salvo
