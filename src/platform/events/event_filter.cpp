/*
 * Calls each filter's Pumped first, then sends the inner pump's notifications down the chain; the
 * first filter to return false stops one short of the window.
 */
#include "platform/events/event_filter.h"

namespace salvo::platform {

void FilteredEventPump::DeliverPending(WindowEvents& sink) {
    for (EventFilter* filter : chain_) filter->Pumped();
    road_.Forward(sink);
    DeliverThrough(inner_, road_);
}

void FilteredEventPump::Road::Notify(const Notification& notification) {
    for (EventFilter* filter : chain_)
        if (!filter->Pass(notification)) return;
    Deliver(*sink_, notification);
}

}  // namespace salvo::platform
