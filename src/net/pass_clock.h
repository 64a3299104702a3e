// The clock a game reads while it plays a network match: the match's own time, a pass of
// 1/60 s at a time, the same reading on both machines whatever their own clocks say. Outside
// such a match it reads the clock it wraps.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace salvo::net {

class PassClock final : public platform::Clock {
  public:
    explicit PassClock(const platform::Clock& real) : real_(real) {}

    /// The match's time, from the start of a match: a pass's reading is PassReading(pass).
    uint32_t TickCount() const override { return lockstep_ ? now_ : real_.TickCount(); }

    /// A network match begins: the clock reads 0, as it does for the other game.
    void BeginMatch() {
        lockstep_ = true;
        now_ = 0;
    }
    /// Pass `pass` of the match is stepped now.
    void AtPass(int64_t pass) { now_ = PassReading(pass); }
    /// The match is over: the wrapped clock is read again.
    void EndMatch() { lockstep_ = false; }
    bool InMatch() const { return lockstep_; }

    /// The reading during pass `pass`: the time at its end, so that the first pass moves the
    /// robots as a pass of the game against the computer does. Whole milliseconds, rounded
    /// down from pass * 1000 / 60 so that rounding never adds up over a match.
    static uint32_t PassReading(int64_t pass) {
        return static_cast<uint32_t>((pass + 1) * 1000 / 60);
    }

  private:
    const platform::Clock& real_;
    bool lockstep_ = false;
    uint32_t now_ = 0;
};

}  // namespace salvo::net
