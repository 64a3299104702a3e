// salvo: the game on the real platform.
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "audio/volume_control.h"
#include "headless/state_digest.h"
#include "platform/clock.h"
#include "platform/events/sdl_event_pump.h"
#include "platform/line_file.h"
#include "platform/random.h"
#include "platform/screen/display_loss.h"
#include "platform/screen/sdl_display.h"
#include "platform/sound/sdl_audio.h"
#include "platform/system.h"
#include "recording/match_recorder.h"
#include "shell/command_line.h"
#include "shell/form1.h"
#include "shell/settings_file.h"

namespace {

/// How the game ended, for the recording's last line: closed by a signal, or as usual.
salvo::recording::Ending EndingOfSignal(int signal) {
    using salvo::recording::Ending;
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

}  // namespace

int main(int argc, char** argv) {
    using namespace salvo;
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
    SettingsFile settingsFile = SettingsFile::ForUser(
        [](const std::string& line) { std::fprintf(stderr, "salvo: %s\n", line.c_str()); });
    RunSettings settings(settingsFile, command.options);

    platform::SteadyClock clock;
    // Seeded from the system time: every match places its bases anew.
    const auto seed =
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    platform::Random random(seed);
    platform::SdlDisplay display(settings.Current().windowed ? platform::WindowMode::Windowed
                                                             : platform::WindowMode::Fullscreen);
    display.SetWindowModeObserver([&settings](bool windowed) { settings.SetWindowed(windowed); });
    platform::SdlEventPump sdlPump(clock, display);
    platform::SdlMixer mixer;  // before the devices: it closes after them
    platform::SdlSoundDevice sound(mixer);
    platform::SdlMusicDevice music(mixer);
    // The game plays through the player's volume; it outlives everything the game loads.
    audio::VolumeControl volume(sound, music, settings.Current().volume);

    // With --record the game gets the recorder's clock and pump, wrapped around the real ones.
    const std::string& recordName = command.options.record;
    std::unique_ptr<platform::LineFile> recordFile;
    std::unique_ptr<recording::MatchRecording> recording;
    const Form1* view = nullptr;  // the recorder reads the game only once it runs
    if (!recordName.empty()) {
        try {
            recordFile = std::make_unique<platform::LineFile>(recordName, "the recording");
        } catch (const platform::FileError& e) {
            std::fprintf(stderr, "salvo: %s\n", e.what());
            return 1;
        }
        recording = std::make_unique<recording::MatchRecording>(
            [&recordFile](std::string_view lines) { return recordFile->Append(lines); }, seed,
            clock, sdlPump, [&view] { return view->PassNumber(); },
            [&view] { return headless::StateDigest(*view); },
            [&recordName](const std::string& why) {
                std::fprintf(stderr, "salvo: cannot write the recording %s: %s\n",
                             recordName.c_str(), why.c_str());
            });
        platform::OnDisplayLost(
            [&recording] { recording->recorder.Finish(recording::Ending::DisplayLost); });
    }
    const platform::Clock& gameClock =
        recording ? static_cast<const platform::Clock&>(recording->clock) : clock;
    platform::EventPump& pump =
        recording ? static_cast<platform::EventPump&>(recording->pump) : sdlPump;

    Form1 form({display, pump, gameClock, random, volume.Sound(), volume.Music()},
               platform::ProgramFolder());
    view = &form;
    try {
        form.Load();
        form.Paint();  // the window is shown once it has loaded
        while (!form.Unloaded()) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    } catch (const audio::SoundUnavailable& e) {
        if (recording) recording->recorder.Finish(recording::Ending::Failed);
        platform::OnDisplayLost({});
        display.Close();
        std::fprintf(stderr, "salvo: %s\n", e.Reason().c_str());  // the system's own reason
        platform::ReportFatal("Salvo", e.what());
        return 1;
    } catch (const std::exception& e) {
        if (recording) recording->recorder.Finish(recording::Ending::Failed);
        platform::OnDisplayLost({});
        display.Close();  // the desktop comes back before the message
        platform::ReportFatal("Salvo", e.what());
        return 1;
    }
    platform::OnDisplayLost({});  // the display is closed; the recording is finished below
    if (recording && !recording->recorder.Finish(EndingOfSignal(platform::EndSignal()))) {
        std::fprintf(stderr,
                     "salvo: the recording %s holds the match only up to where it could not be "
                     "written\n",
                     recordName.c_str());
        return 1;
    }
    return 0;
}
