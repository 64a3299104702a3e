// What recording a match adds to each pass: the recorder's share of one pass (its clock
// readings, the event pump's check and a digest of the whole state every 60th pass, written
// to a file), and one digest alone. Read against BM_FrameCopy and the pass times of the frame
// loop benchmarks in the same run.
#include <benchmark/benchmark.h>

#include <string_view>

#include "replay/state_digest.h"
#include "platform/events/scripted_event_pump.h"
#include "platform/line_file.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "recording/match_recorder.h"
#include "shell/form1.h"

namespace {

using namespace salvo;

/// The clock readings of an average recorded pass of a real match (the robots read the clock
/// in their movement and engagement steps; the timers once per event pump).
constexpr int kReadingsPerPass = 64;

/// A match just started on the headless platform: the state a digest reads.
struct StartedMatch {
    StartedMatch()
        : display(&clock, 16),
          pump(clock, [this] { return form.PassNumber(); }),
          form({display, pump, clock, random, sound, music}, SALVO_ASSET_DIR) {
        pump.AddTitleEvent({platform::Notification::Type::Key, platform::kKeySpace});
        form.Load();
        form.Paint();
    }
    platform::ManualClock clock;
    platform::Random random{1};
    platform::MemoryDisplay display;
    platform::ScriptedEventPump pump;
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form;
};

void BM_RecorderPerPass(benchmark::State& state) {
    StartedMatch match;
    platform::LineFile file("/dev/null", "the recording");
    int64_t pass = 0;
    recording::MatchRecorder recorder([&](std::string_view lines) { return file.Append(lines); }, 1,
                                      [&] { return pass; },
                                      [&] { return headless::StateDigest(match.form); });
    uint32_t ms = 0;
    for (auto _ : state) {
        for (int i = 0; i < kReadingsPerPass; ++i) recorder.NoteClock(ms + i / 32);
        recorder.NotePump();
        ++pass;
        ms += 16;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecorderPerPass);

void BM_StateDigest(benchmark::State& state) {
    StartedMatch match;
    for (auto _ : state) benchmark::DoNotOptimize(headless::StateDigest(match.form));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StateDigest);

}  // namespace
