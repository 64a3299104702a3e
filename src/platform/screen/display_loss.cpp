#include "platform/screen/display_loss.h"

#include <X11/Xlib.h>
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

}  // namespace

void OnDisplayLost(std::function<void()> last) {
    LastSteps() = std::move(last);
}

void WatchDisplayConnection() {
    XSetIOErrorHandler(ConnectionBroke);
}

}  // namespace salvo::platform
