// The window's notifications on their way from the event pump to Form1.
#pragma once

#include <cstdint>

#include "platform/events/window_events.h"

namespace salvo {

class Form1;

/// Hands every notification on to the window as one guarded step: from the first flip of the
/// match on, a handler that fails is skipped like a failing step of a pass, also once the frame
/// loop has stopped and only the program's own event loop still pumps (the end screen).
class GuardedEvents final : public platform::WindowEvents {
  public:
    explicit GuardedEvents(Form1& window) : window_(window) {}

    void Paint() override;
    void Unload() override;
    void KeyDown(int16_t keyCode) override;
    void KeyPress(int16_t charCode) override;
    void MouseDown(int16_t button, int16_t shift, float x, float y) override;
    void MouseMove(int16_t button, int16_t shift, float x, float y) override;
    void MouseUp(int16_t button, int16_t shift, float x, float y) override;
    void Click() override;

  private:
    Form1& window_;
};

}  // namespace salvo
