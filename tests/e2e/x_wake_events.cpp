// Counts the wake-up events SDL sends to the game's own window while the game waits between
// passes, on a virtual X server. SDL's wait sends one through a second connection for every
// event it takes in while waiting; a busy server may take it after the window has closed on
// the first connection, and answer it with an error. The game's real window and event pump
// wait SECONDS seconds, as the game does between passes, while the test moves the pointer and
// presses keys over the window (after "ready" on stdout).
// Usage: x_wake_events SECONDS. Prints "N notifications, M wake-up events" and ends with
// status 0; status 2 when the window cannot be opened.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/clock.h"
#include "platform/events/sdl_event_pump.h"
#include "platform/screen/sdl_display.h"

// After the game's headers: Xlib's macros (KeyPress, ButtonPress) would replace its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

using salvo::platform::Notification;

class Counted final : public salvo::platform::NotificationAdapter {
  public:
    void Notify(const Notification&) override { ++count; }
    int count = 0;
};

/// Sees every event as SDL queues it: X's own events come as window-system messages.
int CountWakeUps(void* counted, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type != ClientMessage) return 0;
    char* name = XGetAtomName(x.xclient.display, x.xclient.message_type);
    if (name && std::string_view(name) == "_SDL_WAKEUP") ++*static_cast<int*>(counted);
    if (name) XFree(name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc == 2 ? std::atoi(argv[1]) : 0;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: x_wake_events SECONDS\n");
        return 2;
    }
    try {
        salvo::platform::SdlDisplay display(salvo::platform::WindowMode::Fullscreen);
        display.Open();
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        int wakeUps = 0;
        SDL_AddEventWatch(CountWakeUps, &wakeUps);
        salvo::platform::SteadyClock clock;
        salvo::platform::SdlEventPump pump(clock, display);
        Counted counted;
        pump.Attach(counted, {});
        std::puts("ready");
        std::fflush(stdout);
        const uint32_t end = clock.TickCount() + static_cast<uint32_t>(seconds) * 1000;
        while (clock.TickCount() < end) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
        SDL_DelEventWatch(CountWakeUps, &wakeUps);
        display.Close();
        std::printf("%d notifications, %d wake-up events\n", counted.count, wakeUps);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "x_wake_events: %s\n", e.what());
        return 2;
    }
}
