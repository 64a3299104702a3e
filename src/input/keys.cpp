#include "input/keys.h"

#include "platform/events/window_events.h"

namespace salvo::input {

void KeyDown(LoopFlags& loop, int16_t keyCode) {
    if (keyCode == platform::kKeyEscape) loop.running = false;
}

void KeyPress(LoopFlags& loop, int16_t charCode) {
    if (charCode == platform::kKeyEscape) {
        loop.startRequested = true;
        loop.quitRequested = true;
    } else if (charCode == platform::kKeySpace) {
        loop.startRequested = true;
    }
}

}  // namespace salvo::input
