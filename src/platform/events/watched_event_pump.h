// A pump around another one that lets someone watch every notification on its way to the
// window: the program's own keys (the volume) act there without the game knowing.
#pragma once

#include <functional>
#include <utility>

#include "platform/events/event_pump.h"
#include "platform/events/window_events.h"

namespace salvo::platform {

class WatchedEventPump final : public EventPump {
  public:
    using Watcher = std::function<void(const Notification&)>;

    /// `inner` is the pump the notifications come from; `watch` sees each one before the
    /// window does, and `pumped` (if any) runs at every pump, before the notifications.
    WatchedEventPump(const Clock& clock, EventPump& inner, Watcher watch,
                     std::function<void()> pumped = {})
        : EventPump(clock), inner_(inner), tap_(std::move(watch)), pumped_(std::move(pumped)) {}
    void WaitForEvents() override { WaitThrough(inner_); }

  protected:
    void DeliverPending(WindowEvents& sink) override {
        if (pumped_) pumped_();
        tap_.Forward(sink);
        DeliverThrough(inner_, tap_);
    }

  private:
    class Tap final : public NotificationAdapter {
      public:
        explicit Tap(Watcher watch) : watch_(std::move(watch)) {}
        void Forward(WindowEvents& sink) { sink_ = &sink; }
        void Notify(const Notification& notification) override {
            watch_(notification);
            Deliver(*sink_, notification);
        }

      private:
        Watcher watch_;
        WindowEvents* sink_ = nullptr;
    };
    EventPump& inner_;
    Tap tap_;
    std::function<void()> pumped_;
};

}  // namespace salvo::platform
