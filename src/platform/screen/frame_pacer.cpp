/*
 * Computes when each frame may be shown and sleeps until then. Schedule picks the deadline, and
 * WaitForFrame corrects the state by the actual wake-up.
 */
#include "platform/screen/frame_pacer.h"

#include <algorithm>
#include <stdexcept>

namespace salvo::platform {

FramePacer::FramePacer(uint64_t ticksPerSecond, uint32_t framesPerSecond)
    : ticksPerSecond_(ticksPerSecond), framesPerSecond_(framesPerSecond) {
    if (ticksPerSecond == 0 || framesPerSecond == 0 || ticksPerSecond < framesPerSecond)
        throw std::invalid_argument("frame pacer needs a counter faster than its frame rate");
}

uint64_t FramePacer::Schedule(uint64_t now) {
    if (started_) {
        if (++frame_ == framesPerSecond_) {
            anchor_ += ticksPerSecond_;
            frame_ = 0;
        }
        // Multiplying before dividing keeps rounding from adding up: at 1000000000 ticks and 60
        // frames, frames 1, 2 and 3 fall at 16666666, 33333333 and 50000000 after the anchor.
        const uint64_t grid = anchor_ + frame_ * ticksPerSecond_ / framesPerSecond_;
        const uint64_t deadline = std::max(grid, lastRelease_ + Period() - CatchUp());
        if (now <= deadline) {
            lastRelease_ = deadline;
            return deadline;
        }
    }
    Restart(now);
    return now;
}

uint64_t FramePacer::WaitForFrame(PacingClock& clock) {
    const uint64_t deadline = Schedule(clock.Now());
    clock.SleepUntil(deadline);
    // The next frame's minimum distance counts from the real wake-up, not from the deadline.
    lastRelease_ = std::max(deadline, clock.Now());
    if (lastRelease_ - deadline > LateLimit()) Restart(lastRelease_);
    return deadline;
}

void FramePacer::Restart(uint64_t at) {
    started_ = true;
    anchor_ = at;
    frame_ = 0;
    lastRelease_ = at;
}

}  // namespace salvo::platform
