// Watching a recorded match in the window (salvo --replay FILE): the game plays the recording
// as salvo-headless --replay does, checking every digest, but on the real screen and sound, at
// the recording's pace or 2, 4 or 8 times faster. The viewer's keys pause, step one frame,
// change the speed and the volume, and stop; the mouse changes nothing. At the end the window
// shows, and the program prints, whether every digest matched.
#pragma once

#include <filesystem>
#include <ostream>

#include "audio/volume_control.h"
#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/screen/sdl_display.h"
#include "program/volume_keys.h"

namespace salvo::headless {

/// What the window replay takes of the real program.
struct WindowReplayDevices {
    platform::SdlDisplay& display;
    platform::EventPump& live;  ///< the real event pump: the viewer's keys, the window's close
    audio::VolumeControl& volume;
    VolumeKeys& volumeKeys;
    const platform::Clock& wall;  ///< the real clock
};

/// Plays the recording in `file`. Returns the exit status: 0 when every digest matched or the
/// viewer stopped watching, 1 when the replay differs (or the game cannot start), 2 when the
/// recording cannot be read or is damaged (before the window opens), 3 when it stops short. The
/// outcome goes to `out` (to `err` when the replay differs) in salvo-headless --replay's words.
int WatchReplay(const std::filesystem::path& file, const std::filesystem::path& assets,
                const WindowReplayDevices& devices, std::ostream& out, std::ostream& err);

}  // namespace salvo::headless
