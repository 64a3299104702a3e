// The platform services the game runs on: real ones in the program, headless ones in tests.
#pragma once

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/event_pump.h"
#include "platform/music_device.h"
#include "platform/random.h"
#include "platform/sound_device.h"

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
