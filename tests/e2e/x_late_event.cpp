// The game's handling of X errors, on a virtual X server: an event sent to a window that is
// gone lets the program go on (as SDL's wake-up events to the game's window may reach the
// server after the window closed, through a second connection); any other error still ends
// it as Xlib does, with status 1. With the game's handler installed, a window is made and
// closed on one connection, then the event is sent to it (`gone`), or the window is asked to
// show (`other`, another request refused the same way), on a second connection.
// Usage: x_late_event gone|other. Prints "went on" and ends with status 0 when the program
// went on; status 2 when the display cannot be opened.
#include <X11/Xlib.h>

#include <cstdio>
#include <string_view>

#include "platform/screen/display_loss.h"

int main(int argc, char** argv) {
    const std::string_view what = argc == 2 ? argv[1] : "";
    if (what != "gone" && what != "other") {
        std::fprintf(stderr, "usage: x_late_event gone|other\n");
        return 2;
    }
    salvo::platform::PassOverEventsToGoneWindows();
    Display* game = XOpenDisplay(nullptr);
    Display* waker = XOpenDisplay(nullptr);
    if (!game || !waker) {
        std::fprintf(stderr, "x_late_event: cannot open the display\n");
        return 2;
    }
    const Window window = XCreateSimpleWindow(game, DefaultRootWindow(game), 0, 0, 64, 64, 0, 0, 0);
    XSync(game, False);
    XDestroyWindow(game, window);
    XSync(game, False);
    if (what == "gone") {
        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = window;
        wake.xclient.format = 8;
        XSendEvent(waker, window, False, NoEventMask, &wake);
    } else {
        XMapWindow(waker, window);
    }
    XSync(waker, False);  // the server's answer comes here
    XCloseDisplay(waker);
    XCloseDisplay(game);
    std::puts("went on");
    return 0;
}
