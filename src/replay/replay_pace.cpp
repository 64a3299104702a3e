#include "replay/replay_pace.h"

#include <algorithm>

namespace salvo::headless {

void ReplayPace::SetSpeed(int speed) {
    if (std::find(kSpeeds.begin(), kSpeeds.end(), speed) == kSpeeds.end()) return;
    speed_ = speed;
    anchored_ = false;  // the next reading starts the new pace where the old one left off
}

void ReplayPace::SetPaused(bool paused) {
    paused_ = paused;
    step_ = false;
    anchored_ = false;
}

void ReplayPace::Step() {
    if (!paused_) {
        SetPaused(true);
        return;
    }
    step_ = true;
}

uint64_t ReplayPace::Wait(uint32_t reading, uint64_t wallMs) {
    if (paused_) {
        anchored_ = false;
        return 0;
    }
    // Readings never go back; should they, the pace starts again from there.
    if (!anchored_ || reading < anchorReading_) {
        anchored_ = true;
        anchorReading_ = reading;
        anchorWall_ = wallMs;
    }
    const uint64_t due = anchorWall_ + (reading - anchorReading_) / static_cast<uint32_t>(speed_);
    return due > wallMs ? due - wallMs : 0;
}

}  // namespace salvo::headless
