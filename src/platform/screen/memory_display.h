// The headless screen: a back buffer in memory, flips counted and shown to an observer.
#pragma once

#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/screen/display.h"

namespace salvo::platform {

class MemoryDisplay final : public Display {
  public:
    /// Each flip advances `clock` (if any) by `msPerFlip`: the headless game's time moves
    /// one pass at a time.
    explicit MemoryDisplay(ManualClock* clock = nullptr, uint32_t msPerFlip = 0)
        : clock_(clock), msPerFlip_(msPerFlip) {}

    void Open() override;
    void Close() override;
    Surface& BackBuffer() override;
    FlipResult Flip() override;
    void Restore() override { ++restores_; }
    void ShowCursor(bool visible) override { cursorVisible_ = visible; }

    /// Called with the frame at every flip, before the clock moves on.
    void SetFlipObserver(std::function<void(const Surface&)> observer) {
        observer_ = std::move(observer);
    }
    /// The next flip reports a lost screen, as a real display may after a mode switch.
    void LoseSurfaceOnNextFlip() { loseNext_ = true; }

    bool IsOpen() const { return backBuffer_ != nullptr; }
    bool CursorVisible() const { return cursorVisible_; }
    int FlipCount() const { return flips_; }
    int RestoreCount() const { return restores_; }

  private:
    ManualClock* clock_;
    uint32_t msPerFlip_;
    std::unique_ptr<Surface> backBuffer_;
    std::function<void(const Surface&)> observer_;
    bool cursorVisible_ = true;
    bool loseNext_ = false;
    int flips_ = 0;
    int restores_ = 0;
};

}  // namespace salvo::platform
