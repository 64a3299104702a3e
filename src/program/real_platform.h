// What the real program runs on, made once in main() for a match or a watched replay.
#pragma once

#include <functional>
#include <string>

#include "audio/volume_control.h"
#include "platform/clock.h"
#include "platform/events/sdl_event_pump.h"
#include "platform/screen/sdl_display.h"
#include "program/command_line.h"
#include "program/settings_file.h"
#include "program/volume_keys.h"

namespace salvo::program {

struct RealPlatform {
    const CommandLineOptions& options;
    RunSettings& settings;
    platform::SteadyClock& clock;
    platform::SdlDisplay& display;
    platform::SdlEventPump& pump;
    audio::VolumeControl& volume;
    VolumeKeys& volumeKeys;
};

/// One line on stderr, "salvo: " first.
void Report(const std::string& line);

/// Runs `body`; a failure first tells `failed` (if any), gives the desktop back, then says why.
/// Returns the exit status: `body`'s own, or 1.
int Guarded(platform::SdlDisplay& display, const std::function<int()>& body,
            const std::function<void()>& failed = {});

}  // namespace salvo::program
