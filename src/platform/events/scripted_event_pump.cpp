/*
 * Each delivery runs the hook, then sends one of three things: a requested unload, the title batch
 * while the pass is negative, or the current pass's events. The cursor next_ only moves forward,
 * so an event once passed is not sent again. Waiting moves the manual clock instead of sleeping.
 */
#include "platform/events/scripted_event_pump.h"

#include <algorithm>

namespace salvo::platform {

void ScriptedEventPump::AddEvent(int64_t pass, const Notification& event) {
    // Searching from next_ leaves delivered events alone, and equal passes keep their call order:
    // a second 5 added to 5, 7 lands before 7.
    const auto at = std::upper_bound(events_.begin() + static_cast<ptrdiff_t>(next_), events_.end(),
                                     pass, [](int64_t p, const Timed& t) { return p < t.pass; });
    events_.insert(at, Timed{pass, event});
}

void ScriptedEventPump::WaitForEvents() {
    bool any = false;
    uint32_t earliest = 0;
    for (const Timer* t : Timers()) {
        if (!t->Enabled()) continue;
        if (!any || t->Due() < earliest) earliest = t->Due();
        any = true;
    }
    // With timers due at 40 and 25 the clock goes to 25; with none enabled it stays put.
    if (any) manualClock_.AdvanceTo(earliest);
}

void ScriptedEventPump::DeliverPending(WindowEvents& sink) {
    if (hook_) hook_();
    if (unloadPending_) {
        unloadPending_ = false;
        sink.Unload();
        return;
    }
    const int64_t pass = currentPass_();
    if (pass < 0) {
        if (titleDelivered_) return;
        titleDelivered_ = true;
        for (const Notification& e : titleEvents_) Deliver(sink, e);
        return;
    }
    // Events of passes already gone (none in a well-formed script) are dropped, not replayed.
    while (next_ < events_.size() && events_[next_].pass < pass) ++next_;
    while (next_ < events_.size() && events_[next_].pass == pass)
        Deliver(sink, events_[next_++].event);
}

}  // namespace salvo::platform
