// The pacer's clock in the page: the browser's millisecond clock, which counts fractions of a
// millisecond, and sleeps that hand the browser back its thread (the frame loop blocks; with
// ASYNCIFY a sleep returns to the browser and resumes the loop when its timer fires).
#include <emscripten.h>

#include <cmath>

#include "platform/screen/frame_pacer.h"

namespace salvo::platform {

namespace {
constexpr double kNanosecondsPerMs = 1e6;
}

uint64_t MonotonicClock::Now() const {
    return static_cast<uint64_t>(emscripten_get_now() * kNanosecondsPerMs);
}

void MonotonicClock::SleepUntil(uint64_t deadline) {
    // A browser timer fires a little after its time, never before; the loop covers a timer
    // that fired early after all, so that the frame never goes before its deadline.
    for (uint64_t now = Now(); now < deadline; now = Now()) {
        const double remainingMs = static_cast<double>(deadline - now) / kNanosecondsPerMs;
        emscripten_sleep(static_cast<unsigned>(std::ceil(remainingMs)));
    }
}

bool RequestPromptWakeUps() {
    return false;  // the browser schedules the page's thread
}

}  // namespace salvo::platform
