// The real screen: a fullscreen SDL window that shows the 640 x 480 back buffer scaled up.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace salvo::platform {

/// When each flip may return: a steady 60-per-second schedule on a high-resolution counter.
/// Pure arithmetic, so the schedule can be checked without waiting.
class FramePacer {
  public:
    /// `ticksPerSecond` is the rate of the counter the times are read from.
    FramePacer(uint64_t ticksPerSecond, uint32_t framesPerSecond);

    /// A frame is ready at `now`: the counter value to wait for before it is shown (never less
    /// than `now`). The first frame goes at once. Each later one is due one period after the
    /// previous deadline, not after the previous return, so rounding does not make the rate
    /// drift. A late frame goes at once and restarts the schedule from `now`: no frame is ever
    /// shown sooner than one period after the one before, as on a 60 Hz display.
    uint64_t Schedule(uint64_t now);

    /// Forgets the schedule: the next frame goes at once.
    void Reset() { started_ = false; }

    /// One frame in counter ticks, rounded down.
    uint64_t Period() const { return ticksPerSecond_ / framesPerSecond_; }

  private:
    uint64_t ticksPerSecond_;
    uint32_t framesPerSecond_;
    bool started_ = false;
    // Deadlines are anchor_ + frame_ * ticksPerSecond_ / framesPerSecond_; the anchor moves on
    // by a whole second every framesPerSecond_ frames, so the product never grows.
    uint64_t anchor_ = 0;
    uint32_t frame_ = 0;
};

class SdlDisplay final : public Display {
  public:
    SdlDisplay();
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

    /// Shows the last flipped frame again at once, for a window that was uncovered while the
    /// game is not flipping. Does nothing while closed or while the screen is lost.
    void Refresh();
    /// The renderer lost its textures (`deviceReset`: its whole device); the next Flip reports
    /// SurfaceLost. Called by the event pump.
    void NoteRenderReset(bool deviceReset);

    bool IsOpen() const { return window_ != nullptr; }

  private:
    void OpenSteps();
    void CreateRenderer();
    void CreateTexture();
    void Present();

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<Surface> backBuffer_;
    bool vsync_ = false;
    bool targetsLost_ = false;
    bool deviceLost_ = false;
    bool cursorVisible_ = true;
    FramePacer pacer_;
};

}  // namespace salvo::platform
