// What a robot object reaches outside itself: the shared state, the clock, chance and sound.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/random.h"

namespace salvo {
struct Module1;
}

namespace salvo::units {

struct UnitServices {
    Module1& module;
    const platform::Clock& clock;  ///< the millisecond tick every robot times itself with
    platform::Random& random;      ///< side-step choices and first errands
    std::function<void(int16_t slot)> playSound;  ///< plays a sound slot

    int64_t Tick() const { return clock.TickCount(); }
    void PlaySound(int16_t slot) const {
        if (playSound) playSound(slot);
    }
};

}  // namespace salvo::units
