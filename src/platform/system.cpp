#include "platform/system.h"

#include <SDL.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace salvo::platform {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

/// A fatal message wrapped to this many characters a line, in at most this many lines, makes
/// a box of about 440 x 260 pixels in the font SDL's X11 box uses: it fits a 640 x 480 screen.
constexpr size_t kBoxColumns = 60;
constexpr size_t kBoxLines = 12;
constexpr int kSmallestBoxScreenWidth = 640;
constexpr int kSmallestBoxScreenHeight = 480;
/// The status of a program that ends on a fatal message, as main returns it after the box.
constexpr int kFatalStatus = 1;

// The signals that end the game. Written only by the handlers, read by the event pump and main.
volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t endRequested = 0;

void NoteEndSignal(int signal) {
    endSignal = signal;
    endRequested = 1;
}

void ExitAtOnce(int) {
    _exit(kFatalStatus);
}

/// Gives `signal` to `handler`, unless the program was started with it ignored (nohup).
void Catch(int signal, void (*handler)(int)) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};

/// The X screen a message box would show on; none when no X display is named or reachable.
std::optional<ScreenTraits> XScreen() {
#ifdef __EMSCRIPTEN__
    return std::nullopt;  // the page has no X server; its errors show in the page
#else
    const std::string_view driver = Env("SDL_VIDEODRIVER");
    if (Env("DISPLAY").empty() || (!driver.empty() && driver != "x11")) return std::nullopt;
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const int screen = DefaultScreen(display);
    // Only true colours are drawn right: SDL computes its box's pixels as 8-8-8 RGB values.
    const ScreenTraits traits{DisplayWidth(display, screen), DisplayHeight(display, screen),
                              DefaultDepth(display, screen),
                              DefaultVisual(display, screen)->c_class == TrueColor};
    XCloseDisplay(display);
    return traits;
#endif
}

}  // namespace

std::filesystem::path ProgramFolder() {
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
    std::string folder = base ? std::string(base.get()) : std::string();
    if (folder.empty()) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) throw std::runtime_error("cannot find the program's folder: " + ec.message());
        return exe.parent_path();
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool HasDisplay() {
    const std::string_view driver = Env("SDL_VIDEODRIVER");
    if (driver == "dummy" || driver == "offscreen") return false;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || !Env("DISPLAY").empty() ||
           !Env("WAYLAND_DISPLAY").empty();
}

void ReportFatal(std::string_view title, std::string_view message) {
    const std::string t(title);
    const std::string m(message);
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    std::fflush(stderr);
    const std::string_view suppress = Env("SALVO_NO_MESSAGE_BOX");
    if ((!suppress.empty() && suppress != "0") || !HasDisplay()) return;
    if (const std::optional<ScreenTraits> screen = XScreen(); screen && !MessageBoxFits(*screen)) {
        std::fprintf(stderr, "%s: no message box on this %d x %d screen of %d bits a pixel\n",
                     t.c_str(), screen->width, screen->height, screen->depth);
        return;
    }
    // Nobody may be watching the box: the signals that end the game end it here too, and one
    // that came before keeps the box away.
    for (const int signal : kEndSignals) Catch(signal, ExitAtOnce);
    if (endSignal != 0) return;
    // Nothing more can be done when the box fails too: the message is on stderr already.
    const std::string wrapped = WrapForBox(m, kBoxColumns, kBoxLines);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), wrapped.c_str(), nullptr);
}

std::string WrapForBox(std::string_view message, size_t width, size_t lines) {
    std::vector<std::string> out;
    std::string line;
    for (size_t at = 0; at < message.size();) {
        if (message[at] == '\n') {
            out.push_back(std::move(line));
            line.clear();
            ++at;
            continue;
        }
        if (message[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(message.find_first_of(" \n", at), message.size());
        std::string_view word = message.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            if (line.empty()) {  // a word longer than a line is cut where the line ends
                const size_t take = std::min(width, word.size());
                line = word.substr(0, take);
                word.remove_prefix(take);
            } else if (line.size() + 1 + word.size() <= width) {
                line.append(" ").append(word);
                word = {};
            }
            if (!word.empty()) {
                out.push_back(std::move(line));
                line.clear();
            }
        }
    }
    if (!line.empty() || out.empty()) out.push_back(std::move(line));
    if (out.size() > lines) {
        constexpr std::string_view kMore = "...";
        out.resize(lines);
        std::string& last = out.back();
        if (last.size() + kMore.size() > width)
            last.resize(width > kMore.size() ? width - kMore.size() : 0);
        last += kMore;
    }
    std::string text = out.front();
    for (size_t i = 1; i < out.size(); ++i) text += "\n" + out[i];
    return text;
}

bool MessageBoxFits(const ScreenTraits& screen) {
    return screen.trueColour && (screen.depth == 24 || screen.depth == 32) &&
           screen.width >= kSmallestBoxScreenWidth && screen.height >= kSmallestBoxScreenHeight;
}

void CatchEndSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours: they also know SIGHUP
    for (const int signal : kEndSignals) Catch(signal, NoteEndSignal);
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);  // a reader gone from the recording's pipe: a failed write
}

int EndSignal() {
    return endSignal;
}

bool TakeEndRequest() {
    if (!endRequested) return false;
    endRequested = 0;
    return true;
}

}  // namespace salvo::platform
