// When a network match steps its passes: one every 1/60 s of the real clock, counted from the
// match's start so that rounding never adds up. A pass that waits for the other game pushes
// the whole schedule back by the wait, so that the match never rushes to catch up afterwards.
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
    /// The next pass was due but waited for the other game until `nowMs`: the schedule slips.
    void Waited(uint32_t nowMs);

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
