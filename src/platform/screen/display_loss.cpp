#include "platform/screen/display_loss.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace salvo::platform {

namespace {

/// Ends the program as a fatal error does.
constexpr int kDisplayLostStatus = 1;

/// The one thing Xlib's handler can reach: it takes no data of its own.
std::function<void()>& LastSteps() {
    static std::function<void()> steps;
    return steps;
}

/// Xlib calls this when the connection breaks, and ends the program when it returns; nothing
/// may use the display any more.
int ConnectionBroke(::Display*) {
    std::function<void()> last = std::exchange(LastSteps(), {});
    if (last) last();
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "salvo: the display %s went away (the connection to it broke); the game ends\n",
                 name && *name ? name : "(none named)");
    std::fflush(stderr);
    _exit(kDisplayLostStatus);  // at once: exit handlers could still try the display
}

using ErrorHandler = int (*)(::Display*, XErrorEvent*);

/// The handler found before ours: Xlib's own, which prints the error and ends the program.
ErrorHandler& HandlerBefore() {
    static ErrorHandler before = nullptr;
    return before;
}

int PassOverEventToGoneWindow(::Display* display, XErrorEvent* error) {
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
    return HandlerBefore() ? HandlerBefore()(display, error) : 0;
}

}  // namespace

void OnDisplayLost(std::function<void()> last) {
    LastSteps() = std::move(last);
}

void WatchDisplayConnection() {
    XSetIOErrorHandler(ConnectionBroke);
}

void PassOverEventsToGoneWindows() {
    // Once: installed again, it would hand errors on to SDL's handler, which hands them back.
    static const bool installed = [] {
        HandlerBefore() = XSetErrorHandler(PassOverEventToGoneWindow);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace salvo::platform
