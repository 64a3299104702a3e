// The pace of a replay watched in the window: the recorded clock readings go to the game as the
// wall clock reaches them, at 1, 2, 4 or 8 times the recorded pace. A pause holds the frame on
// the screen until the viewer goes on, or steps one frame further.
#pragma once

#include <array>
#include <cstdint>

namespace salvo::headless {

class ReplayPace {
  public:
    static constexpr std::array<int, 4> kSpeeds = {1, 2, 4, 8};

    int Speed() const { return speed_; }
    bool Paused() const { return paused_; }

    /// One of kSpeeds; another is ignored. The pace goes on from where it is, without a jump.
    void SetSpeed(int speed);
    void SetPaused(bool paused);
    /// While paused: one frame further. While running: pauses.
    void Step();

    /// At a frame: true while it is to stay on the screen (paused, and no step asked for).
    bool Holds() const { return paused_ && !step_; }
    /// The frame went by: a step asked for is done.
    void FrameShown() { step_ = false; }

    /// How many wall-clock milliseconds to wait, from `wallMs`, before the game may read
    /// `reading`; 0: at once. While paused the game runs at once to its next frame, which
    /// holds it, and going on starts the pace afresh: it does not hurry to make up the pause.
    uint64_t Wait(uint32_t reading, uint64_t wallMs);

  private:
    int speed_ = 1;
    bool paused_ = false;
    bool step_ = false;
    bool anchored_ = false;
    uint32_t anchorReading_ = 0;  ///< a reading handed out ...
    uint64_t anchorWall_ = 0;     ///< ... and when
};

}  // namespace salvo::headless
