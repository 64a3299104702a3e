// The real screen: a desktop-size fullscreen SDL window (or, on Alt+Enter, a 1280 x 960 one)
// that shows the 640 x 480 back buffer enlarged between black bars.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/display.h"
#include "platform/screen/flip_log.h"
#include "platform/screen/frame_pacer.h"
#include "platform/screen/presenter.h"
#include "platform/screen/screen_overlay.h"

struct SDL_Window;

namespace salvo::platform {

/// How the window first shows: over the whole desktop, or as the 1280 x 960 window.
enum class WindowMode { Fullscreen, Windowed };

class SdlDisplay final : public Display {
  public:
    explicit SdlDisplay(WindowMode startMode = WindowMode::Fullscreen);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    void Open() override;
    void Close() override;
    /// Throws std::logic_error while the display is closed.
    Surface& BackBuffer() override;
    FlipResult Flip() override;
    void Restore() override;
    void ShowCursor(bool visible) override;

    /// Shows the last flipped frame again at once, fitted to the window's size: for a window
    /// that was uncovered or resized while the game is not flipping. Does nothing while closed
    /// or while the screen is lost.
    void Refresh();
    /// The renderer lost its textures (`deviceReset`: its whole device); the next Flip reports
    /// SurfaceLost. Called by the event pump.
    void NoteRenderReset(bool deviceReset);

    /// Switches between the desktop-size fullscreen window, where the pointer is held inside,
    /// and a 1280 x 960 window (smaller on a smaller desktop), where it is free.
    void ToggleWindowed();
    bool IsWindowed() const { return windowed_; }
    /// Told the new mode (true: the window) each time ToggleWindowed switches.
    void SetWindowModeObserver(std::function<void(bool windowed)> observer) {
        windowModeObserver_ = std::move(observer);
    }

    /// Whether Flip keeps the steady 60-a-second schedule (true, the game) or shows each frame
    /// at once (a replay in the window, which keeps the recording's pace itself).
    void SetPaced(bool paced) { paced_ = paced; }

    /// Lines shown at the top of every frame as it reaches the screen, never in the back
    /// buffer; none: nothing over the frames. Shown from the next flip on, or by ShowOverlay.
    void SetOverlay(std::vector<std::string> lines) { overlay_.SetLines(std::move(lines)); }
    /// Shows the back buffer again under the overlay as it is now, if the overlay changed since
    /// it was last shown: for a game that does not flip (its end picture). Call it only while
    /// the back buffer holds the last frame flipped.
    void ShowOverlay();

    /// The window's title; "Salvo" until changed. Does nothing while closed.
    void SetTitle(const std::string& title);

    /// The game pixel under a window position, before clamping to the screen.
    void ToScreen(int windowX, int windowY, int& screenX, int& screenY) const;

    bool IsOpen() const { return window_ != nullptr; }
    /// The SDL window behind this display; for the platform layer and its tests only.
    SDL_Window* Window() const { return window_; }
    /// What shows the picture ("window surface", "renderer opengl"); empty while closed.
    std::string PresentPath() const { return presenter_ ? presenter_->Name() : std::string(); }

  private:
    void OpenSteps();
    /// Starts SDL's video on a driver that shows a window, retrying briefly; throws
    /// std::runtime_error naming the display when none comes.
    void StartVideo();
    /// The renderer (`renderer`) or the window's own pixels, whichever works, the preferred one
    /// first. Throws std::runtime_error naming the screen's depth when neither does.
    void ChoosePresenter(bool renderer, bool vsync, uint32_t desktopFormat);
    /// Presents the back buffer, under the overlay when there is one.
    void Present();

    /// Shown in the start mode; a fullscreen window covers the desktop's bounds.
    void MakeWindow(uint32_t openGl, int desktopWidth, int desktopHeight);

    WindowMode startMode_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<Surface> backBuffer_;
    std::vector<uint8_t> mayDiffer_;  ///< per row: drawn otherwise than for the last flip
    bool targetsLost_ = false;
    bool deviceLost_ = false;
    bool cursorVisible_ = true;
    bool windowed_ = false;
    /// Fullscreen is asked of the window manager; without one the window covers the desktop.
    bool windowManager_ = true;
    std::function<void(bool)> windowModeObserver_;
    bool paced_ = true;
    ScreenOverlay overlay_;
    bool overlayShown_ = false;  ///< the screen shows overlay lines: every row differs after
    MonotonicClock clock_;
    FramePacer pacer_;
    FlipLog flipLog_;
};

}  // namespace salvo::platform
