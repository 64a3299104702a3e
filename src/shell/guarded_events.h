// The window's notifications on their way from the event pump to Form1.
#pragma once

#include "platform/events/window_events.h"

namespace salvo {

class Form1;

/// Hands every notification on to the window as one guarded step: from the first flip of the
/// match on, a handler that fails is skipped like a failing step of a pass, also once the frame
/// loop has stopped and only the program's own event loop still pumps (the end screen).
class GuardedEvents final : public platform::NotificationAdapter {
  public:
    explicit GuardedEvents(Form1& window) : window_(window) {}

    void Notify(const platform::Notification& notification) override;

  private:
    Form1& window_;
};

}  // namespace salvo
