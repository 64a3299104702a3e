// salvo: the game on the real platform, or a recorded match watched in its window.
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "audio/volume_control.h"
#include "platform/clock.h"
#include "platform/events/sdl_event_pump.h"
#include "platform/screen/sdl_display.h"
#include "platform/sound/sdl_audio.h"
#include "platform/system.h"
#include "program/play.h"
#include "program/real_platform.h"
#include "program/watch.h"
#include "recording/recording_format.h"
#include "program/command_line.h"
#include "program/settings_file.h"
#include "program/volume_keys.h"

namespace {

/// How long each match lasts: ten minutes. A test build (salvo-short-match) plays shorter
/// matches when SALVO_MATCH_SECONDS says so, so that an end-to-end test can play whole ones.
int MatchSeconds() {
    using salvo::recording::kMatchSecondsMax;
#ifdef SALVO_SHORT_MATCH
    const char* value = std::getenv("SALVO_MATCH_SECONDS");
    int seconds = 0;
    if (!value) return kMatchSecondsMax;
    const std::string_view text(value);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec == std::errc() && end == text.data() + text.size() && seconds >= 1 &&
        seconds < kMatchSecondsMax)
        return seconds;
#endif
    return kMatchSecondsMax;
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
    SettingsFile settingsFile = SettingsFile::ForUser(program::Report);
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

    const program::RealPlatform real{command.options, settings,  clock, display, pump,
                                     volume,          volumeKeys};
    return command.options.replay.empty() ? program::Play(real, MatchSeconds())
                                          : program::Watch(real);
}
