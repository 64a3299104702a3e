// How punctually this machine wakes the flip's pacer when nothing else is asked of it: the
// pacer alone, sleeping to 60-per-second deadlines as the game does. Its flips cannot be more
// punctual than this; on a virtual machine whose host is busy a wake-up now and then comes a few
// milliseconds late whatever the program does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "platform/screen/frame_pacer.h"

namespace {

using salvo::platform::FramePacer;
using salvo::platform::MonotonicClock;

constexpr uint32_t kFramesPerSecond = 60;
constexpr double kMillisecond = 1e6;  // in the clock's nanoseconds

void BM_PacerWakeUps(benchmark::State& state) {
    salvo::platform::RequestPromptWakeUps();
    MonotonicClock clock;
    FramePacer pacer(MonotonicClock::kTicksPerSecond, kFramesPerSecond);
    const double period = static_cast<double>(pacer.Period());
    int64_t intervals = 0, near = 0;
    double worst = 0;
    uint64_t previous = 0;
    for (auto _ : state) {
        pacer.WaitForFrame(clock);
        const uint64_t woke = clock.Now();
        if (previous != 0) {
            // The same measure as the game's flip log: the spacing of two releases.
            const double interval = static_cast<double>(woke - previous);
            ++intervals;
            near += interval > period - kMillisecond && interval < period + kMillisecond;
            worst = std::max(worst, interval / kMillisecond);
        }
        previous = woke;
    }
    state.counters["within_1ms_pct"] =
        intervals ? 100.0 * static_cast<double>(near) / static_cast<double>(intervals) : 0.0;
    state.counters["longest_ms"] = worst;
}
// Ten seconds of frames, timed by the wall clock: the thread sleeps nearly all of it.
BENCHMARK(BM_PacerWakeUps)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
