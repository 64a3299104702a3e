// Tells an end-to-end test whether some client holds the X pointer or keyboard grabbed, by
// trying to grab each for a moment. Prints "pointer free|grabbed keyboard free|grabbed".
// Exit status 2 when the display cannot be opened.
#include <X11/Xlib.h>

#include <cstdio>

namespace {

const char* State(int grabResult) {
    return grabResult == GrabSuccess ? "free" : "grabbed";
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_grab_state: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                     GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
    const int keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    std::printf("pointer %s keyboard %s\n", State(pointer), State(keyboard));
    return 0;
}
