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
    static constexpr uint32_t kMsPerPass = 16;

    /// The player's loop on; the recorder watches the player's actions from version 3 on.
    RecordedGame(uint32_t seed, int version, int matchSeconds)
        : recording(
              recording::StreamOutput(out), {seed, version, matchSeconds}, clock,
              [this] { return form.PassNumber(); },
              [this, version] { return headless::DigestOfVersion(form, version); }),
          pump(recording.clock, scripted, {&recording.tap}),
          random(seed),
          form({display, pump, recording.clock, random, sound, music}, AssetDir()) {
        form.playerLoop.on = true;
        form.SetMatchSeconds(matchSeconds);
        if (version >= recording::kCommandsVersion) form.actionsWatcher = &recording.recorder;
    }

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
    platform::MemoryDisplay display{&clock, kMsPerPass};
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
