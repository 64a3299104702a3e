// salvo: the game on the real platform, or a recorded match watched in its window.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/volume_control.h"
#include "headless/replay_window.h"
#include "headless/state_digest.h"
#include "platform/clock.h"
#include "platform/events/sdl_event_pump.h"
#include "platform/events/watched_event_pump.h"
#include "platform/line_file.h"
#include "platform/random.h"
#include "platform/screen/display_loss.h"
#include "platform/screen/sdl_display.h"
#include "platform/sound/sdl_audio.h"
#include "platform/system.h"
#include "recording/match_recorder.h"
#include "shell/command_line.h"
#include "shell/form1.h"
#include "shell/match_history.h"
#include "shell/settings_file.h"
#include "shell/volume_keys.h"

namespace {

using namespace salvo;

/// The real platform, made once for the game or the replay.
struct RealPlatform {
    const CommandLineOptions& options;
    RunSettings& settings;
    platform::SteadyClock& clock;
    platform::SdlDisplay& display;
    platform::SdlEventPump& pump;
    audio::VolumeControl& volume;
    VolumeKeys& volumeKeys;
};

void Report(const std::string& line) {
    std::fprintf(stderr, "salvo: %s\n", line.c_str());
}

/// How long each match lasts: ten minutes. A test build (salvo-short-match) plays shorter
/// matches when SALVO_MATCH_SECONDS says so, so that an end-to-end test can play whole ones.
int MatchSeconds() {
#ifdef SALVO_SHORT_MATCH
    const char* value = std::getenv("SALVO_MATCH_SECONDS");
    int seconds = 0;
    if (!value) return recording::kMatchSecondsMax;
    const std::string_view text(value);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec == std::errc() && end == text.data() + text.size() && seconds >= 1 &&
        seconds < recording::kMatchSecondsMax)
        return seconds;
#endif
    return recording::kMatchSecondsMax;
}

/// The game's part of the player's loop: pause and play again, the record on the title, each
/// finished match in the history, the effects silent while the match stands.
void JoinThePlayersLoop(Form1& form, MatchHistory& history, audio::VolumeControl& volume) {
    form.playerLoop.on = true;
    form.playerLoop.recordLine = RecordLine(history.Record());
    form.playerLoop.matchFinished = [&history](const MatchResult& result) {
        history.Append({LocalTimeStamp(), result});
    };
    form.playerLoop.pausedChanged = [&volume](bool paused) { volume.SetPaused(paused); };
}

/// Runs `body`; a failure first tells `failed` (if any), gives the desktop back, then says why.
/// Returns the exit status: `body`'s own, or 1.
int Guarded(platform::SdlDisplay& display, const std::function<int()>& body,
            const std::function<void()>& failed = {}) {
    try {
        return body();
    } catch (const audio::SoundUnavailable& e) {
        if (failed) failed();
        display.Close();
        std::fprintf(stderr, "salvo: %s\n", e.Reason().c_str());  // the system's own reason
        platform::ReportFatal("Salvo", e.what());
    } catch (const std::exception& e) {
        if (failed) failed();
        display.Close();  // the desktop comes back before the message
        platform::ReportFatal("Salvo", e.what());
    }
    return 1;
}

/// How the game ended, for the recording's last line: closed by a signal, or as usual.
recording::Ending EndingOfSignal(int signal) {
    using recording::Ending;
    switch (signal) {
        case SIGHUP:
            return Ending::Hangup;
        case SIGTERM:
            return Ending::Terminated;
        case SIGINT:
            return Ending::Interrupted;
        default:
            return Ending::Closed;
    }
}

int Play(const RealPlatform& real) {
    // Seeded from the system time: every match places its bases anew.
    const auto seed =
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    platform::Random random(seed);

    // The volume keys act on their way to the game; the level line shows over the frames.
    platform::WatchedEventPump keys(
        real.clock, real.pump,
        [&real](const platform::Notification& n) {
            using T = platform::Notification::Type;
            if (n.type == T::KeyDown) real.volumeKeys.Press(VolumeKeyDown(n.code));
            if (n.type == T::KeyPress) real.volumeKeys.Press(VolumeKeyPress(n.code));
        },
        [&real] {
            const std::optional<std::string> line = real.volumeKeys.Line();
            real.display.SetOverlay(line ? std::vector<std::string>{*line}
                                         : std::vector<std::string>{});
        });

    const int matchSeconds = MatchSeconds();
    // With --record the game gets the recorder's clock and pump, wrapped around the real ones.
    // One file holds every match of the run: play again goes on in the same recording.
    const std::string& recordName = real.options.record;
    std::unique_ptr<platform::LineFile> recordFile;
    std::unique_ptr<recording::MatchRecording> recording;
    const Form1* view = nullptr;  // the recorder reads the game only once it runs
    if (!recordName.empty()) {
        try {
            recordFile = std::make_unique<platform::LineFile>(recordName, "the recording");
        } catch (const platform::FileError& e) {
            Report(e.what());
            return 1;
        }
        recording = std::make_unique<recording::MatchRecording>(
            [&recordFile](std::string_view lines) { return recordFile->Append(lines); },
            recording::RecordingHead(seed, recording::kLoopVersion, matchSeconds), real.clock, keys,
            [&view] { return view->PassNumber(); },
            [&view] { return headless::StateDigest(*view); },
            [&recordName](const std::string& why) {
                Report("cannot write the recording " + recordName + ": " + why);
            });
        platform::OnDisplayLost(
            [&recording] { recording->recorder.Finish(recording::Ending::DisplayLost); });
    }
    const platform::Clock& gameClock =
        recording ? static_cast<const platform::Clock&>(recording->clock) : real.clock;
    platform::EventPump& pump =
        recording ? static_cast<platform::EventPump&>(recording->pump) : keys;

    MatchHistory history = MatchHistory::ForUser(Report);
    Form1 form({real.display, pump, gameClock, random, real.volume.Sound(), real.volume.Music()},
               platform::ProgramFolder());
    view = &form;
    JoinThePlayersLoop(form, history, real.volume);
    if (matchSeconds != recording::kMatchSecondsMax) form.SetMatchSeconds(matchSeconds);
    const int status = Guarded(
        real.display,
        [&] {
            form.Load();
            form.Paint();  // the window is shown once it has loaded
            while (!form.Unloaded()) {
                pump.WaitForEvents();
                pump.DoEvents();
                // Between matches nothing flips: a change of the level line is shown here.
                if (!form.Unloaded()) real.display.ShowOverlay();
            }
            return 0;
        },
        [&recording] {
            if (recording) recording->recorder.Finish(recording::Ending::Failed);
            platform::OnDisplayLost({});
        });
    if (status != 0) return status;
    platform::OnDisplayLost({});  // the display is closed; the recording is finished below
    if (recording && !recording->recorder.Finish(EndingOfSignal(platform::EndSignal()))) {
        Report("the recording " + recordName +
               " holds the match only up to where it could not be written");
        return 1;
    }
    return 0;
}

int Watch(const RealPlatform& real) {
    return Guarded(real.display, [&] {
        const headless::WindowReplayDevices devices{real.display, real.pump, real.volume,
                                                    real.volumeKeys, real.clock};
        return headless::WatchReplay(real.options.replay, platform::ProgramFolder(), devices,
                                     std::cout, std::cerr);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : 0),
                                                 argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    const ParsedCommandLine command = ParseCommandLine(arguments);
    if (!command.Ok()) {
        std::fprintf(stderr, "salvo: %s\n%s", command.error.c_str(), UsageText().c_str());
        return 2;
    }
    if (command.options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (command.options.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }

    platform::CatchEndSignals();  // before SDL starts, which would take SIGINT and SIGTERM

    // The settings of the last run, with the command line over them; a file that cannot be
    // read or written is said in one line and the game goes on.
    SettingsFile settingsFile = SettingsFile::ForUser(Report);
    RunSettings settings(settingsFile, command.options);

    platform::SteadyClock clock;
    platform::SdlDisplay display(settings.Current().windowed ? platform::WindowMode::Windowed
                                                             : platform::WindowMode::Fullscreen);
    display.SetWindowModeObserver([&settings](bool windowed) { settings.SetWindowed(windowed); });
    platform::SdlEventPump pump(clock, display);
    platform::SdlMixer mixer;  // before the devices: it closes after them
    platform::SdlSoundDevice sound(mixer);
    platform::SdlMusicDevice music(mixer);
    // The game plays through the player's volume; it outlives everything the game loads.
    audio::VolumeControl volume(sound, music, settings.Current().volume);
    VolumeKeys volumeKeys(volume, settings, clock);

    const RealPlatform real{command.options, settings, clock, display, pump, volume, volumeKeys};
    return command.options.replay.empty() ? Play(real) : Watch(real);
}
