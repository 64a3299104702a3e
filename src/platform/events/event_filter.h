// Filters on the road from the event pump to the window: whoever must see notifications on
// their way (the volume keys, the recorder, the replay viewer) is a filter of one kind, and
// they stand in one chain, in the order the chain names them. The window does not know they
// are there.
#pragma once

#include <utility>
#include <vector>

#include "platform/events/event_pump.h"
#include "platform/events/window_events.h"

namespace salvo::platform {

class EventFilter {
  public:
    virtual ~EventFilter() = default;
    /// At every pump, before its notifications (and also when there are none).
    virtual void Pumped() {}
    /// One notification on its way, never a Key (that arrives as its KeyDown and KeyPress).
    /// Returns false to keep it from the filters after this one and from the window.
    virtual bool Pass(const Notification& notification) = 0;
};

/// A pump around another one with a chain of filters between it and the window. Its timers
/// fire on its own clock, so a recording clock here sees their readings.
class FilteredEventPump final : public EventPump {
  public:
    /// `inner` is the pump the notifications come from; `chain` sees each one first to last.
    FilteredEventPump(const Clock& clock, EventPump& inner, std::vector<EventFilter*> chain)
        : EventPump(clock), inner_(inner), chain_(std::move(chain)), road_(chain_) {}
    void WaitForEvents() override { WaitThrough(inner_); }

  protected:
    void DeliverPending(WindowEvents& sink) override;

  private:
    /// Where the inner pump delivers: the chain, then the window.
    class Road final : public NotificationAdapter {
      public:
        explicit Road(const std::vector<EventFilter*>& chain) : chain_(chain) {}
        void Forward(WindowEvents& sink) { sink_ = &sink; }
        void Notify(const Notification& notification) override;

      private:
        const std::vector<EventFilter*>& chain_;
        WindowEvents* sink_ = nullptr;
    };
    EventPump& inner_;
    std::vector<EventFilter*> chain_;
    Road road_;
};

}  // namespace salvo::platform
