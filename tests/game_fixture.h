// The whole game on the headless platform, for tests that drive Form1.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/events/scripted_event_pump.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "shell/form1.h"
#include "test_support.h"

namespace salvo::test {

/// The whole game on the headless platform, for tests that drive Form1 (one or several).
struct HeadlessGame {
    static constexpr uint32_t kMsPerPass = 16;

    explicit HeadlessGame(std::filesystem::path folder = AssetDir())
        : display(&clock, kMsPerPass),
          pump(clock, [this] { return form->PassNumber(); }),
          form(std::make_unique<Form1>(PlatformSet{display, pump, clock, random, sound, music},
                                       folder)) {}
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    /// Loads, shows the title and presses space (or the given key) on it.
    void StartMatch(int16_t titleKey = platform::kKeySpace) {
        pump.AddTitleEvent({platform::Notification::Type::Key, titleKey});
        form->Load();
        form->Paint();
    }
    /// Idles like the program's main loop until the frame loop has run and returned, or
    /// the window has unloaded.
    void RunUntilLoopEnds() {
        while (!form->Unloaded() && !form->LoopFinished()) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    }
    /// Stops the frame loop after pass `last`.
    void StopAfterPass(int32_t last) {
        display.SetFlipObserver([this, last](const platform::Surface&) {
            if (form->PassNumber() >= last) form->loop.running = false;
        });
    }
    void At(int32_t pass, platform::Notification::Type type, int16_t code = 0) {
        pump.AddEvent(pass, {type, code});
    }

    platform::ManualClock clock;
    platform::Random random{7};
    platform::MemoryDisplay display;
    platform::ScriptedEventPump pump;
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    std::unique_ptr<Form1> form;
};

class GameFixture : public ::testing::Test, public HeadlessGame {
  protected:
    explicit GameFixture(std::filesystem::path folder = AssetDir())
        : HeadlessGame(std::move(folder)) {}
};

}  // namespace salvo::test
