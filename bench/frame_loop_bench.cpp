// Passes per second of the frame loop on the headless platform (no pacing, no screen), for
// an empty match, twelve walking robots, a twelve-robot fight and a match with the order
// acknowledgement and a selection band on screen; and the time of one plain copy of a
// 640 x 480 x 32-bit frame, so that each figure can be read as a ratio that holds from
// machine to machine (pass time / frame copy).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/memory_display.h"
#include "platform/random.h"
#include "platform/recording_audio.h"
#include "platform/scripted_event_pump.h"
#include "shell/form1.h"

namespace {

using namespace salvo;

constexpr int kPassesPerRun = 600;

/// Runs kPassesPerRun passes of a fresh match; `setUp` arranges the robots after start-up.
void RunMatch(benchmark::State& state, const std::function<void(Form1&)>& setUp) {
    for (auto _ : state) {
        state.PauseTiming();
        platform::ManualClock clock;
        platform::Random random(1);
        platform::MemoryDisplay display(&clock, 16);
        const Form1* view = nullptr;
        platform::ScriptedEventPump pump(clock, [&] { return view->PassNumber(); });
        platform::RecordingSoundDevice sound;
        platform::RecordingMusicDevice music;
        Form1 form({display, pump, clock, random, sound, music}, SALVO_ASSET_DIR);
        view = &form;
        pump.AddTitleEvent({platform::ScriptEvent::Type::Key, platform::kKeySpace});
        display.SetFlipObserver([&](const platform::Surface&) {
            if (form.PassNumber() + 1 >= kPassesPerRun) form.running = false;
        });
        form.Load();
        form.Paint();
        setUp(form);
        state.ResumeTiming();
        while (!form.LoopFinished()) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

void Order(Form1& form, int16_t i, int16_t x, int16_t y) {
    units::clsRobot& robot = *form.module.PlayerUnits(i);
    robot.SetDestination(x, y);
    float px = 0, py = 0;
    robot.GetPosition(px, py);
    robot.Getdir(px, py, x, y);
    robot.Turn(form.module.TurnDir);
    form.module.PlayerRobots(i).OrderX = x;
    form.module.PlayerRobots(i).OrderY = y;
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<uint32_t> from(640 * 480, 0x336699), to(640 * 480);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameCopy);

void BM_EmptyMatch(benchmark::State& state) {
    RunMatch(state, [](Form1&) {});
}
BENCHMARK(BM_EmptyMatch)->Unit(benchmark::kMillisecond);

void BM_TwelveWalking(benchmark::State& state) {
    // The enemy walks to its bases on its own; the player's robots cross the near quarter.
    RunMatch(state, [](Form1& form) {
        for (int16_t i = 0; i <= 5; ++i) Order(form, i, static_cast<int16_t>(600 + 45 * i), 1500);
    });
}
BENCHMARK(BM_TwelveWalking)->Unit(benchmark::kMillisecond);

void BM_TwelveFighting(benchmark::State& state) {
    // All twelve within 250 pixels of each other around the middle of the screen, salvoes in
    // flight and wrecks burning once the first robots fall.
    RunMatch(state, [](Form1& form) {
        Module1& m = form.module;
        m.ScrollX = 1000;
        m.ScrollY = 1000;
        for (int16_t i = 0; i <= 5; ++i) {
            const auto x = static_cast<int16_t>(1160 + 60 * (i % 3));
            m.PlayerUnits(i)->SetPosition(x, static_cast<int16_t>(1120 + 60 * (i / 3)));
            m.EnemyUnits(i)->SetPosition(x, static_cast<int16_t>(1260 + 60 * (i / 3)));
            m.EnemyRobots(i).SavedOrderX = m.EnemyRobots(i).SavedOrderY = 0;
        }
    });
}
BENCHMARK(BM_TwelveFighting)->Unit(benchmark::kMillisecond);

void BM_MessageAndBand(benchmark::State& state) {
    // An empty match with the acknowledgement on screen in every pass (a count already past
    // its limit never ends it: its text picture is made anew each pass) and a band held
    // across most of the playfield.
    RunMatch(state, [](Form1& form) {
        form.messageText = "on your commands";
        form.messageVisible = true;
        form.messageFrame = form.messageFrames + 1;
        form.leftDown = form.shiftPressed = true;
        form.module.DragStartX = 40;
        form.module.DragStartY = 30;
        form.mouseX = 600;
        form.mouseY = 340;
    });
}
BENCHMARK(BM_MessageAndBand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
