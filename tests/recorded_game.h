// The whole game on the headless platform, played through the recorder: what a test of a
// recording records, in the version it names.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "platform/events/event_filter.h"
#include "platform/events/scripted_event_pump.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "recording/match_recorder.h"
#include "recording/recording_format.h"
#include "replay/state_digest.h"
#include "shell/form1.h"
#include "test_support.h"

namespace salvo::test {

struct RecordedGame {
    /// How the game is played: with the loop around the match (play again, pause) or the
    /// match alone; each flip `msPerPass` after the one before.
    struct Setup {
        bool playerLoop = true;
        uint32_t msPerPass = 16;
    };

    /// The recorder watches the player's actions from version 3 on.
    RecordedGame(const recording::RecordingHead& head, Setup setup)
        : display(&clock, setup.msPerPass),
          recording(
              recording::StreamOutput(out), head, clock, [this] { return form.PassNumber(); },
              [this, version = head.version] { return headless::DigestOfVersion(form, version); }),
          pump(recording.clock, scripted, {&recording.tap}),
          random(head.seed),
          form({display, pump, recording.clock, random, sound, music}, AssetDir()) {
        form.playerLoop.on = setup.playerLoop;
        form.SetMatchSeconds(head.matchSeconds);
        if (head.version >= recording::kCommandsVersion) form.actionsWatcher = &recording.recorder;
    }
    /// The player's loop on, 16 ms a pass.
    RecordedGame(uint32_t seed, int version, int matchSeconds)
        : RecordedGame({seed, version, matchSeconds}, Setup{}) {}

    /// Plays as the program does until the window has gone; the recording's text.
    std::string Play() {
        form.Load();
        form.Paint();
        while (!form.Unloaded()) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
        EXPECT_TRUE(recording.recorder.Finish());
        return out.str();
    }

    platform::ManualClock clock;
    platform::MemoryDisplay display;
    platform::ScriptedEventPump scripted{clock, [this] { return form.PassNumber(); }};
    std::ostringstream out;
    recording::MatchRecording recording;
    /// The scripted notifications through the recorder's tap, as the program's chain has it.
    platform::FilteredEventPump pump;
    platform::Random random;
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form;
};

}  // namespace salvo::test
