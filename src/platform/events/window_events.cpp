/*
 * Turns a stored notification back into the matching window call, the reverse of what
 * NotificationAdapter does.
 */
#include "platform/events/window_events.h"

namespace salvo::platform {

void Deliver(WindowEvents& sink, const Notification& e) {
    using T = Notification::Type;
    switch (e.type) {
        // Both halves carry the same code, which suits space (32 and 32) but not a letter such as
        // M, which goes down as 77 and types 109.
        case T::Key:
            sink.KeyDown(e.code);
            sink.KeyPress(e.code);
            break;
        case T::KeyDown:
            sink.KeyDown(e.code);
            break;
        case T::KeyPress:
            sink.KeyPress(e.code);
            break;
        case T::Move:
            sink.MouseMove(e.code, e.shift, e.x, e.y);
            break;
        case T::Down:
            sink.MouseDown(e.code, e.shift, e.x, e.y);
            break;
        // Sends no Click of its own; that comes as a separate notification.
        case T::Up:
            sink.MouseUp(e.code, e.shift, e.x, e.y);
            break;
        case T::Click:
            sink.Click();
            break;
        case T::Unload:
            sink.Unload();
            break;
        case T::Paint:
            sink.Paint();
            break;
        case T::FocusLost:
            sink.FocusLost();
            break;
    }
}

}  // namespace salvo::platform
