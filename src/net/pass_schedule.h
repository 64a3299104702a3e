// When a network match steps its passes: one every 1/60 s of the real clock, counted from the
// match's start so that rounding never adds up. A short wait for the other game is made up by
// the passes due stepping at once (a blink, never seen as a rush); a longer one pushes the whole
// schedule back by all but that, so that the match never rushes to catch up afterwards. A
// machine that hiccups now and then thus keeps the match at its pace.
#pragma once

#include <cstdint>

namespace salvo::net {

class PassSchedule {
  public:
    /// The match's first pass is due at `startMs` (a reading of the real clock).
    explicit PassSchedule(uint32_t startMs) : startMs_(startMs) {}

    /// How many passes are due at `nowMs` and not yet stepped (at most `most`, so that a
    /// stalled window never steps a burst).
    int64_t DueAt(uint32_t nowMs, int64_t most = 4) const;
    /// One more pass was stepped.
    void MarkStepped() { ++stepped_; }
    /// The next pass was due but waited for the other game until `nowMs`: the schedule slips
    /// by what is beyond kCatchUpMs.
    void Waited(uint32_t nowMs);
    /// The part of a wait made up afterwards: nine passes.
    static constexpr uint64_t kCatchUpMs = 150;

    int64_t StepCount() const { return stepped_; }
    /// The match time stepped over the real time since the start: 1 at full pace.
    double Pace(uint32_t nowMs) const;
    /// The milliseconds the schedule has slipped by waiting.
    uint64_t SlippedMs() const { return slippedMs_; }

  private:
    /// The clock reading at which pass `pass` is due.
    uint64_t DueMs(int64_t pass) const;

    uint32_t startMs_;
    uint64_t slippedMs_ = 0;
    int64_t stepped_ = 0;
};

}  // namespace salvo::net
