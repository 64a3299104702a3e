// When each flip may happen: a steady 60-per-second schedule, waited for by sleeping.
#pragma once

#include <algorithm>
#include <cstdint>

namespace salvo::platform {

/// The clock a pacer reads and sleeps on, in the ticks its pacer counts.
class PacingClock {
  public:
    virtual ~PacingClock() = default;
    virtual uint64_t Now() const = 0;
    /// Returns at `deadline` or later, never sooner.
    virtual void SleepUntil(uint64_t deadline) = 0;
};

/// The system's monotonic clock in nanoseconds. It sleeps to an absolute deadline: a wake-up
/// that comes late does not move the following deadlines, and nothing spins.
class MonotonicClock final : public PacingClock {
  public:
    static constexpr uint64_t kTicksPerSecond = 1'000'000'000;
    uint64_t Now() const override;
    void SleepUntil(uint64_t deadline) override;
};

/// Asks the scheduler to run the calling thread as soon as its sleeps end: a short time slice,
/// which Linux (6.12 and later) lets an ordinary thread ask for and older kernels ignore. On a
/// busy machine the flip would otherwise often come a few milliseconds late. The thread's nice
/// value stays as it is. Returns false when the kernel refused.
bool RequestPromptWakeUps();

/// Pure arithmetic on a tick counter, so the schedule can be checked without waiting.
///
/// Frames are due on a steady grid, one period apart, so that rounding and the few microseconds
/// every wake-up takes do not make the rate drift. A flip is never due sooner than a period
/// after the one before, less a small catch-up: after a wake-up that came a little late, the
/// following frames come up to half a millisecond early until the grid is reached again, not
/// all at once. A wake-up later than a quarter of a period, or a frame whose work ran past its
/// deadline, is a missed frame: the grid starts again from it.
class FramePacer {
  public:
    /// `ticksPerSecond` is the rate of the counter the times are read from.
    FramePacer(uint64_t ticksPerSecond, uint32_t framesPerSecond);

    /// A frame is ready at `now`: the counter value to wait for before it is shown (never less
    /// than `now`). The first frame goes at once; a late one goes at once and restarts the grid.
    uint64_t Schedule(uint64_t now);

    /// Sleeps on `clock` until the next frame is due; returns the deadline it slept to.
    uint64_t WaitForFrame(PacingClock& clock);

    /// Forgets the schedule: the next frame goes at once.
    void Reset() { started_ = false; }

    /// One frame in counter ticks, rounded down.
    uint64_t Period() const { return ticksPerSecond_ / framesPerSecond_; }
    /// How much sooner than a period after the previous flip a frame may come while the
    /// schedule catches up: half a millisecond, and never more than an eighth of a frame.
    uint64_t CatchUp() const { return std::min(ticksPerSecond_ / 2000, Period() / 8); }
    /// A wake-up later than this after its deadline restarts the grid: a quarter of a frame.
    uint64_t LateLimit() const { return Period() / 4; }

  private:
    void Restart(uint64_t at);

    uint64_t ticksPerSecond_;
    uint32_t framesPerSecond_;
    bool started_ = false;
    // Grid deadlines are anchor_ + frame_ * ticksPerSecond_ / framesPerSecond_; the anchor
    // moves on by a whole second every framesPerSecond_ frames, so the product never grows.
    uint64_t anchor_ = 0;
    uint32_t frame_ = 0;
    uint64_t lastRelease_ = 0;  ///< when the previous frame was let go
};

}  // namespace salvo::platform
