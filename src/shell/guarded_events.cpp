/*
 * Runs each notification's delivery inside Guarded, the wrapper the frame passes use.
 */
#include "shell/guarded_events.h"

#include "shell/form1.h"

namespace salvo {

void GuardedEvents::Notify(const platform::Notification& notification) {
    window_.Guarded([&] { platform::Deliver(window_, notification); });
}

}  // namespace salvo
