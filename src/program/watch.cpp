/*
 * Lends the real display, pump, volume, volume keys and clock to the replay and runs it inside
 * Guarded, whose result becomes the exit status.
 */
#include "program/watch.h"

#include <iostream>

#include "platform/system.h"
#include "program/replay_window.h"

namespace salvo::program {

int Watch(const RealPlatform& real) {
    return Guarded(real.display, [&] {
        const headless::WindowReplayDevices devices{real.display, real.pump, real.volume,
                                                    real.volumeKeys, real.clock};
        return headless::WatchReplay(real.options.replay, platform::ProgramFolder(), devices,
                                     std::cout, std::cerr);
    });
}

}  // namespace salvo::program
