// Passes per second of the frame loop on the headless platform (no pacing, no screen).
#include <benchmark/benchmark.h>

#include "platform/memory_display.h"
#include "platform/random.h"
#include "platform/scripted_event_pump.h"
#include "shell/form1.h"

namespace {

constexpr int kPassesPerRun = 600;

void BM_FramePasses(benchmark::State& state) {
    using namespace salvo;
    for (auto _ : state) {
        state.PauseTiming();
        platform::ManualClock clock;
        platform::Random random(1);
        platform::MemoryDisplay display(&clock, 16);
        const Form1* view = nullptr;
        platform::ScriptedEventPump pump(clock, [&] { return view->PassNumber(); });
        Form1 form({display, pump, clock, random}, SALVO_ASSET_DIR);
        view = &form;
        pump.AddTitleEvent({platform::ScriptEvent::Type::Key, platform::kKeySpace});
        display.SetFlipObserver([&](const platform::Surface&) {
            if (form.PassNumber() + 1 >= kPassesPerRun) form.running = false;
        });
        form.Load();
        form.Paint();
        state.ResumeTiming();
        while (!form.LoopFinished()) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}
BENCHMARK(BM_FramePasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
