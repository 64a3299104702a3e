// The event pump: the one place where notifications and timer events reach the game.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/clock.h"
#include "platform/events/timer.h"
#include "platform/events/window_events.h"

namespace salvo::platform {

class EventPump {
  public:
    explicit EventPump(const Clock& clock) : clock_(clock) {}
    virtual ~EventPump() = default;
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    /// Names the window that receives the notifications and the timers the pump fires.
    void Attach(WindowEvents& sink, std::initializer_list<Timer*> timers) {
        sink_ = &sink;
        timers_.assign(timers.begin(), timers.end());
    }

    /// Delivers every pending notification, then fires each due timer at most once.
    void DoEvents() {
        if (!sink_) return;
        DeliverPending(*sink_);
        const uint32_t now = clock_.TickCount();
        for (Timer* t : timers_) t->FireIfDue(now);
    }

    /// Idles until a notification may be waiting or a timer is due.
    virtual void WaitForEvents() = 0;

  protected:
    virtual void DeliverPending(WindowEvents& sink) = 0;
    /// For a pump that wraps another one (the recorder): `inner` delivers its notifications
    /// to `sink`.
    static void DeliverThrough(EventPump& inner, WindowEvents& sink) { inner.DeliverPending(sink); }
    /// ... and waits for them, knowing when this pump's timers fall due.
    void WaitThrough(EventPump& inner) const {
        inner.timers_ = timers_;
        inner.WaitForEvents();
    }
    const std::vector<Timer*>& Timers() const { return timers_; }
    const Clock& clock_;

  private:
    WindowEvents* sink_ = nullptr;
    std::vector<Timer*> timers_;
};

}  // namespace salvo::platform
