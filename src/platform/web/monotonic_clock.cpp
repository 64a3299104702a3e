// The pacer's clock in the page: the browser's millisecond clock, which counts fractions of a
// millisecond, and sleeps that hand the browser back its thread (the frame loop blocks; with
// ASYNCIFY a sleep returns to the browser and resumes the loop when its timer fires).
#include <emscripten.h>

#include "platform/screen/frame_pacer.h"

namespace salvo::platform {

namespace {
constexpr double kNanosecondsPerMs = 1e6;
constexpr uint64_t kNanosecondsPerMsWhole = 1'000'000;
/// A browser's timer fires a millisecond or two after its time, and a frame released late
/// moves the following ones back by as much: the sleep ends this long before the deadline,
/// and the rest is waited out on the clock.
constexpr uint64_t kWaitedOutNs = 2 * kNanosecondsPerMsWhole;
}  // namespace

uint64_t MonotonicClock::Now() const {
    return static_cast<uint64_t>(emscripten_get_now() * kNanosecondsPerMs);
}

void MonotonicClock::SleepUntil(uint64_t deadline) {
    const uint64_t now = Now();
    if (now + kWaitedOutNs < deadline)
        emscripten_sleep(
            static_cast<unsigned>((deadline - kWaitedOutNs - now) / kNanosecondsPerMsWhole));
    while (Now() < deadline) {
    }
}

bool RequestPromptWakeUps() {
    return false;  // the browser schedules the page's thread
}

}  // namespace salvo::platform
