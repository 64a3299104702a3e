// Passes per second of the frame loop on the headless platform (no pacing, no screen), for
// an empty match, twelve walking robots, a twelve-robot fight and a match with the order
// acknowledgement and a selection band on screen; and the time of one plain copy of a
// 640 x 480 x 32-bit frame, so that each figure can be read as a ratio that holds from
// machine to machine (pass time / frame copy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/events/scripted_event_pump.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "shell/form1.h"

namespace {

using namespace salvo;

constexpr int kPassesPerRun = 600;

/// A fresh match on the headless platform, past its title once `Start` has run.
struct HeadlessMatch {
    explicit HeadlessMatch(uint32_t seed) : random(seed) {
        pump.AddTitleEvent({platform::Notification::Type::Key, platform::kKeySpace});
    }
    void Start() {
        form.Load();
        form.Paint();
    }
    void Pass() {
        pump.WaitForEvents();
        pump.DoEvents();
    }

    platform::ManualClock clock;
    platform::Random random;
    platform::MemoryDisplay display{&clock, 16};
    platform::ScriptedEventPump pump{clock, [this] { return form.PassNumber(); }};
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form{{display, pump, clock, random, sound, music}, SALVO_ASSET_DIR};
};

/// Runs kPassesPerRun passes of a fresh match; `setUp` arranges the robots after start-up.
void RunMatch(benchmark::State& state, const std::function<void(Form1&)>& setUp) {
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessMatch match(1);
        Form1& form = match.form;
        match.display.SetFlipObserver([&](const platform::Surface&) {
            if (form.PassNumber() + 1 >= kPassesPerRun) form.loop.running = false;
        });
        match.Start();
        setUp(form);
        state.ResumeTiming();
        while (!form.LoopFinished()) match.Pass();
    }
    state.SetItemsProcessed(state.iterations() * kPassesPerRun);
}

void Order(Form1& form, int16_t i, int16_t x, int16_t y) {
    units::clsRobot& robot = *form.match.Arrange().squads.PlayerUnits(i);
    robot.SetDestination(x, y);
    float px = 0, py = 0;
    robot.GetPosition(px, py);
    robot.Getdir(px, py, x, y);
    robot.Turn(form.match.State().module.TurnDir);
    form.match.Arrange().module.PlayerRobots(i).OrderX = x;
    form.match.Arrange().module.PlayerRobots(i).OrderY = y;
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
        Module1& m = form.match.Arrange().module;
        form.camera = {1000, 1000};
        for (int16_t i = 0; i <= 5; ++i) {
            const auto x = static_cast<int16_t>(1160 + 60 * (i % 3));
            form.match.Arrange().squads.PlayerUnits(i)->SetPosition(
                x, static_cast<int16_t>(1120 + 60 * (i / 3)));
            form.match.Arrange().squads.EnemyUnits(i)->SetPosition(
                x, static_cast<int16_t>(1260 + 60 * (i / 3)));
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
        form.message.messageText = "on your commands";
        form.message.messageVisible = true;
        form.message.messageFrame = form.message.messageFrames + 1;
        form.controls.leftDown = form.controls.shiftPressed = true;
        form.controls.DragStartX = 40;
        form.controls.DragStartY = 30;
        form.controls.mouseX = 600;
        form.controls.mouseY = 340;
    });
}
BENCHMARK(BM_MessageAndBand)->Unit(benchmark::kMillisecond);

/// The commander of the whole-match benchmark: every 600 passes it sends the player's robots
/// that are far from it to the point the first enemy robot with an errand holds, by clicking
/// as a player would (scroll there, left click on the robot, right click on the point).
class Commander {
  public:
    explicit Commander(Form1& form) : form_(form) {}

    void Pass() {
        if (form_.PassNumber() % 600 == 0) SendIdleRobotsToTheEnemy();
    }

  private:
    std::pair<float, float> LookAt(float x, float y) {
        world::Camera& m = form_.camera;
        auto snap = [](float v, float offset, float max) {
            return static_cast<int16_t>(std::clamp(std::floor((v - offset) / 50) * 50, 0.0f, max));
        };
        m.ScrollX = snap(x, 320, 1950);
        m.ScrollY = snap(y, 180, 2100);
        return {x - m.ScrollX, y - m.ScrollY};
    }
    void Click(int16_t button, float x, float y) {
        form_.MouseMove(0, 0, x, y);
        form_.MouseDown(button, 0, x, y);
        form_.MouseUp(button, 0, x, y);
        form_.Click();
    }
    void SendIdleRobotsToTheEnemy() {
        Module1& m = form_.match.Arrange().module;
        const RobotRecord* target = nullptr;
        for (const RobotRecord& enemy : m.EnemyRobots)
            if (!target && enemy.Alive && enemy.OrderX > 0 && enemy.OrderY > 0) target = &enemy;
        if (!target) return;
        for (int16_t i = 0; i <= 5; ++i) {
            const units::RobotBody& b = form_.match.State().squads.PlayerUnits(i)->Body();
            if (!m.PlayerRobots(i).Alive ||
                std::hypot(b.posX - target->OrderX, b.posY - target->OrderY) <= 300)
                continue;
            const auto [rx, ry] = LookAt(b.posX, b.posY - 30);
            Click(platform::kLeftButton, rx, ry);
            const auto [tx, ty] =
                LookAt(target->OrderX - 80 + 80 * (i % 3), target->OrderY - 40 + 80 * (i / 3));
            Click(platform::kRightButton, tx, ty);
        }
    }
    Form1& form_;
};

void BM_WholeMatch(benchmark::State& state) {
    // A whole ten-minute match (about 37,600 passes) in which the player's six robots attack
    // the enemy's bases again and again; the camera jumps to every order as a player's would.
    int64_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessMatch match(7);
        Form1& form = match.form;
        Commander commander(form);
        match.pump.SetPumpHook([&] { commander.Pass(); });
        match.Start();
        state.ResumeTiming();
        while (!form.Unloaded() && !form.LoopFinished()) match.Pass();
        passes += form.PassNumber() + 1;
    }
    state.SetItemsProcessed(passes);
    state.counters["passes"] =
        static_cast<double>(passes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
