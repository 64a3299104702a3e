#include "shell/guarded_events.h"

#include "shell/form1.h"

namespace salvo {

void GuardedEvents::Paint() {
    window_.Guarded([&] { window_.Paint(); });
}
void GuardedEvents::Unload() {
    window_.Guarded([&] { window_.Unload(); });
}
void GuardedEvents::KeyDown(int16_t keyCode) {
    window_.Guarded([&] { window_.KeyDown(keyCode); });
}
void GuardedEvents::KeyPress(int16_t charCode) {
    window_.Guarded([&] { window_.KeyPress(charCode); });
}
void GuardedEvents::MouseDown(int16_t button, int16_t shift, float x, float y) {
    window_.Guarded([&] { window_.MouseDown(button, shift, x, y); });
}
void GuardedEvents::MouseMove(int16_t button, int16_t shift, float x, float y) {
    window_.Guarded([&] { window_.MouseMove(button, shift, x, y); });
}
void GuardedEvents::MouseUp(int16_t button, int16_t shift, float x, float y) {
    window_.Guarded([&] { window_.MouseUp(button, shift, x, y); });
}
void GuardedEvents::Click() {
    window_.Guarded([&] { window_.Click(); });
}

}  // namespace salvo
