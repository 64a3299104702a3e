#include "platform/screen/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/screen/display_loss.h"
#include "platform/screen/display_probe.h"
#include "platform/screen/picture_layout.h"

namespace salvo::platform {

namespace {

constexpr uint32_t kFramesPerSecond = 60;
/// Starts of SDL's video before giving up on the display, and the pause between them: an X
/// server that resets as its last client leaves drops a client still in its handshake, and
/// answers the next one a moment later. Five tries stay well within a second.
constexpr int kVideoAttempts = 5;
constexpr uint32_t kVideoRetryMs = 100;
/// The window mode shows the game at twice its size where the desktop has the room.
constexpr int kWindowedMultiple = 2;

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

/// The display the user named, for messages: X's, else Wayland's.
std::string DisplayName() {
    if (!Env("DISPLAY").empty()) return std::string(Env("DISPLAY"));
    if (!Env("WAYLAND_DISPLAY").empty()) return std::string(Env("WAYLAND_DISPLAY"));
    return "(none named)";
}

int DisplayOf(SDL_Window* window) {
    return std::max(SDL_GetWindowDisplayIndex(window), 0);
}

/// The largest whole multiple of the game, up to kWindowedMultiple, that the desktop holds.
int WindowedMultiple(int display) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
    int multiple = kWindowedMultiple;
    while (multiple > 1 &&
           (usable.w < kScreenWidth * multiple || usable.h < kScreenHeight * multiple))
        --multiple;
    return multiple;
}

/// Bits a pixel of the screen: the X server's own word where it has one, as SDL does not know
/// every depth (an 8-bit palette screen has no pixel format of SDL's).
int ScreenDepth(uint32_t desktopFormat) {
    if (SDL_GetCurrentVideoDriver() == std::string_view("x11")) {
        if (const int depth = X11ScreenDepth(); depth > 0) return depth;
    }
    return static_cast<int>(SDL_BITSPERPIXEL(desktopFormat));
}

/// The refusal for a display the game cannot draw on, naming its depth.
std::string UnusableDepth(uint32_t desktopFormat, const std::string& reasons) {
    const int depth = ScreenDepth(desktopFormat);
    std::string what = "cannot show the game on this display";
    if (depth > 0) {
        what += ": its pixels are " + std::to_string(depth) + " bits deep";
        if (depth <= 8) what += " (" + std::to_string(1 << depth) + " colours)";
        what += ", which neither the game nor SDL's renderer can draw";
    }
    return what + "; displays of 15, 16 or 24 bits work (" + reasons + ")";
}

}  // namespace

SdlDisplay::SdlDisplay(WindowMode startMode)
    : startMode_(startMode), pacer_(MonotonicClock::kTicksPerSecond, kFramesPerSecond) {}

SdlDisplay::~SdlDisplay() {
    Close();
}

void SdlDisplay::Open() {
    Close();
    try {
        OpenSteps();
    } catch (...) {
        Close();
        throw;
    }
}

void SdlDisplay::OpenSteps() {
    // Without these SDL would pick its invisible offscreen driver and the game would run unseen.
    if (Env("SDL_VIDEODRIVER").empty() && Env("DISPLAY").empty() && Env("WAYLAND_DISPLAY").empty())
        throw std::runtime_error("no display found (DISPLAY and WAYLAND_DISPLAY are not set)");

    // The window's own pixels go straight to the window system; by default SDL would put an
    // OpenGL texture behind them, which is what the window surface is here to avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    StartVideo();

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) Fail("cannot read the desktop's size");
    // Renderer vsync only where one refresh is one game frame; faster displays are paced alone.
    const bool vsync = desktop.refresh_rate == static_cast<int>(kFramesPerSecond);
    const DisplayTraits traits = ProbeDisplay();
    // A renderer when a graphics card does its work (or SDL_RENDER_DRIVER names one); where
    // OpenGL would run on the processor, enlarging the picture ourselves costs far less.
    const std::string_view renderDriver = Env("SDL_RENDER_DRIVER");
    const bool renderer = !renderDriver.empty() || traits.rendersInHardware;
    // Made for OpenGL from the start: SDL would otherwise make the window a second time.
    const Uint32 openGl =
        renderer && (renderDriver.empty() || renderDriver == "opengl") ? SDL_WINDOW_OPENGL : 0;

    windowManager_ = traits.windowManager;
    MakeWindow(openGl, desktop.w, desktop.h);
    ChoosePresenter(renderer, vsync, desktop.format);
    backBuffer_ = Surface::Create(kScreenWidth, kScreenHeight);
    backBuffer_->TrackRowChanges();  // so that a flip compares only the rows drawn differently
    SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
    targetsLost_ = deviceLost_ = false;
    pacer_.Reset();
    RequestPromptWakeUps();  // a refusal only makes flips on a busy machine less punctual
    flipLog_.Open();
    presenter_->Refresh();  // black until the first flip rather than whatever the window held
}

void SdlDisplay::MakeWindow(uint32_t openGl, int desktopWidth, int desktopHeight) {
    windowed_ = startMode_ == WindowMode::Windowed;
    if (windowed_) {
        const int multiple = WindowedMultiple(0);
        const int centred = SDL_WINDOWPOS_CENTERED_DISPLAY(0);
        window_ = SDL_CreateWindow("Salvo", centred, centred, kScreenWidth * multiple,
                                   kScreenHeight * multiple, SDL_WINDOW_RESIZABLE | openGl);
        if (!window_) Fail("cannot create the game window");
        return;
    }
    // Created at the desktop's size: without a window manager nothing would enlarge it. With
    // none, a window covering the desktop is all that fullscreen could be, and asking SDL for
    // fullscreen would only wait for an answer that never comes.
    SDL_Rect bounds{0, 0, desktopWidth, desktopHeight};
    SDL_GetDisplayBounds(0, &bounds);
    const Uint32 fullscreen = windowManager_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    window_ =
        SDL_CreateWindow("Salvo", bounds.x, bounds.y, bounds.w, bounds.h, fullscreen | openGl);
    if (!window_) Fail("cannot create the game window");
    SDL_SetWindowGrab(window_, SDL_TRUE);  // the pointer stays inside while fullscreen
}

void SdlDisplay::StartVideo() {
    PassOverEventsToGoneWindows();
    std::string reason;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            const std::string driver = SDL_GetCurrentVideoDriver();
            if (!IsUnaskedInvisibleDriver(driver, Env("SDL_VIDEODRIVER"))) {
                videoStarted_ = true;
                if (driver == "x11") WatchDisplayConnection();
                if (attempt == 1)
                    std::fprintf(stderr, "salvo: video driver %s\n", driver.c_str());
                else
                    std::fprintf(stderr, "salvo: video driver %s, at attempt %d\n", driver.c_str(),
                                 attempt);
                return;
            }
            // What SDL falls back to when the connection to the display failed.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            reason = "SDL could start only its invisible \"" + driver + "\" video driver";
        } else {
            reason = SDL_GetError();
        }
        if (attempt == kVideoAttempts) break;
        SDL_Delay(kVideoRetryMs);
    }
    throw std::runtime_error("cannot connect to the display " + DisplayName() + ": " + reason +
                             " (tried " + std::to_string(kVideoAttempts) +
                             " times; is the display server running, and may this user use it?)");
}

void SdlDisplay::ChoosePresenter(bool renderer, bool vsync, uint32_t desktopFormat) {
    std::string reasons;
    const auto attempt = [&](bool withRenderer) {
        try {
            presenter_ = withRenderer ? MakeRendererPresenter(window_, vsync)
                                      : MakeSurfacePresenter(window_);
            return true;
        } catch (const std::runtime_error& e) {
            reasons += (reasons.empty() ? "" : "; ") + std::string(e.what());
            return false;
        }
    };
    // The preferred way first. A window whose pixels SDL cannot hand out (30-bit deep colour)
    // may still take the picture through a renderer, which converts it on the way.
    if (attempt(renderer) || attempt(!renderer)) return;
    throw std::runtime_error(UnusableDepth(desktopFormat, reasons));
}

void SdlDisplay::Close() {
    if (window_) {
        SDL_SetWindowGrab(window_, SDL_FALSE);
        SDL_SetWindowFullscreen(window_, 0);
    }
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    backBuffer_.reset();
    flipLog_.Close();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

Surface& SdlDisplay::BackBuffer() {
    if (!backBuffer_)
        throw std::logic_error("the back buffer exists only while the display is open");
    return *backBuffer_;
}

FlipResult SdlDisplay::Flip() {
    if (!presenter_ || !backBuffer_) throw std::logic_error("flip on a display that is not open");
    // Resets may still wait in the queue when the pump has not run since they happened.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_RENDER_DEVICE_RESET,
                       SDL_RENDER_DEVICE_RESET) > 0)
        deviceLost_ = true;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_RENDER_TARGETS_RESET,
                       SDL_RENDER_TARGETS_RESET) > 0)
        targetsLost_ = true;

    const uint64_t ready = clock_.Now();
    if (paced_) pacer_.WaitForFrame(clock_);
    const uint64_t released = clock_.Now();
    if (targetsLost_ || deviceLost_) return FlipResult::SurfaceLost;
    Present();
    flipLog_.Note(released, ready);
    return FlipResult::Ok;
}

void SdlDisplay::Present() {
    backBuffer_->TakeRowChanges(mayDiffer_);
    const bool overlay = !overlay_.Empty();
    // The rows under the overlay's box differ from the back buffer's, the frame before and after.
    if (overlay || overlayShown_) std::fill(mayDiffer_.begin(), mayDiffer_.end(), uint8_t{1});
    presenter_->Present(overlay ? overlay_.Compose(*backBuffer_) : *backBuffer_->Raw(), mayDiffer_);
    overlay_.NoteShown();
    overlayShown_ = overlay;
}

void SdlDisplay::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlDisplay::ShowOverlay() {
    if (!presenter_ || !backBuffer_ || targetsLost_ || deviceLost_ || !overlay_.Changed()) return;
    Present();
}

void SdlDisplay::Refresh() {
    if (!presenter_ || targetsLost_ || deviceLost_) return;
    presenter_->Refresh();
}

void SdlDisplay::NoteRenderReset(bool deviceReset) {
    if (deviceReset)
        deviceLost_ = true;
    else
        targetsLost_ = true;
}

void SdlDisplay::Restore() {
    if (!presenter_) throw std::logic_error("restore on a display that is not open");
    presenter_->Restore(deviceLost_);
    if (backBuffer_) backBuffer_->ForgetRowChanges();
    // The resets that led here are dealt with; they must not report the loss a second time.
    SDL_FlushEvents(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET);
    targetsLost_ = deviceLost_ = false;
}

void SdlDisplay::ShowCursor(bool visible) {
    cursorVisible_ = visible;
    if (videoStarted_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplay::ToggleWindowed() {
    if (!window_) return;
    const int display = DisplayOf(window_);
    if (windowed_) {
        // Spread over the desktop first: without a window manager that is all there is to do.
        SDL_Rect desktop{};
        if (SDL_GetDisplayBounds(display, &desktop) == 0) {
            SDL_SetWindowPosition(window_, desktop.x, desktop.y);
            SDL_SetWindowSize(window_, desktop.w, desktop.h);
        }
        if (windowManager_ && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return;
        SDL_SetWindowGrab(window_, SDL_TRUE);
        windowed_ = false;
    } else {
        if (windowManager_ && SDL_SetWindowFullscreen(window_, 0) != 0) return;
        SDL_SetWindowGrab(window_, SDL_FALSE);
        const int multiple = WindowedMultiple(display);
        SDL_SetWindowResizable(window_, SDL_TRUE);  // any size keeps the picture's shape
        SDL_SetWindowSize(window_, kScreenWidth * multiple, kScreenHeight * multiple);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        windowed_ = true;
    }
    if (windowModeObserver_) windowModeObserver_(windowed_);
    // The window system answers with a resize and an expose; the pump redraws then.
}

void SdlDisplay::ToScreen(int windowX, int windowY, int& screenX, int& screenY) const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    LayOutPicture(w, h).ToScreen(windowX, windowY, screenX, screenY);
}

}  // namespace salvo::platform
