#include "input/keys.h"

#include "platform/events/window_events.h"
#include "shell/form1.h"

namespace salvo::input {

void KeyDown(Form1& form, int16_t keyCode) {
    if (keyCode == platform::kKeyEscape) form.running = false;
}

void KeyPress(Form1& form, int16_t charCode) {
    if (charCode == platform::kKeyEscape) {
        form.startRequested = true;
        form.quitRequested = true;
    } else if (charCode == platform::kKeySpace) {
        form.startRequested = true;
    }
}

}  // namespace salvo::input
