// The platform services the game runs on: real ones in the program, headless ones in tests.
#pragma once

#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/random.h"
#include "platform/screen/display.h"
#include "platform/sound/music_device.h"
#include "platform/sound/sound_device.h"

namespace salvo {

struct PlatformSet {
    platform::Display& display;
    platform::EventPump& pump;
    const platform::Clock& clock;
    platform::Random& random;
    platform::SoundDevice& sound;
    platform::MusicDevice& music;
};

}  // namespace salvo
