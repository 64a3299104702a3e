/*
 * Works out each due time afresh from the start, the slip and the number of passes stepped.
 */
#include "net/pass_schedule.h"

#include <algorithm>

namespace salvo::net {

uint64_t PassSchedule::DueMs(int64_t pass) const {
    // Pass n is due n * 1000 / 60 ms after the start: whole milliseconds, never drifting.
    return startMs_ + slippedMs_ + static_cast<uint64_t>(pass) * 1000 / 60;
}

int64_t PassSchedule::DueAt(uint32_t nowMs, int64_t most) const {
    int64_t due = 0;
    while (due < most && DueMs(stepped_ + due) <= nowMs) ++due;
    return due;
}

void PassSchedule::Waited(uint32_t nowMs) {
    // A pass due at 1000 that waited until 1200 adds 50 ms of slip.
    const uint64_t due = DueMs(stepped_) + kCatchUpMs;
    if (nowMs > due) slippedMs_ += nowMs - due;
}

double PassSchedule::Pace(uint32_t nowMs) const {
    // Without this the unsigned difference below could be zero or wrap.
    if (nowMs <= startMs_) return 1;
    const double matchMs = static_cast<double>(stepped_) * 1000 / 60;
    return std::min(1.0, matchMs / static_cast<double>(nowMs - startMs_));
}

}  // namespace salvo::net
