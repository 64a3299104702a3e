// Fingers on a touch screen, and the rules that turn them into the window's notifications
// before anyone sees them: the game, its recorder and a replay only ever know the mouse and
// the keys, so a match played with the fingers replays anywhere.
#pragma once

#include <cstdint>

#include "platform/events/window_events.h"

namespace salvo::platform {

/// One finger going down, moving or lifting, at a screen point in game pixels (0..639,
/// 0..479, held on the screen as the mouse is); NaN where the platform cannot tell (a browser
/// reports fingers on a canvas that has, for a moment, no size).
struct TouchPoint {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int64_t finger = 0;  ///< the same number from the finger's Down to its Up
    float x = 0, y = 0;
};

/// Turns fingers into notifications. The pump calls Pump once at the start of each of its
/// turns (one a pass in play), then Touch for each finger event of the turn, in order.
class TouchRules {
  public:
    virtual ~TouchRules() = default;
    /// A new turn of the pump: what was held for a later pass goes to `sink` now.
    virtual void Pump(WindowEvents& sink) = 0;
    /// A finger event: what it means at once goes to `sink`.
    virtual void Touch(const TouchPoint& point, WindowEvents& sink) = 0;
};

/// True where fingers become gestures by TouchRules (the page); false where the window system
/// makes them mouse presses itself and the game takes those (the desktop).
bool TouchGesturesWanted();

}  // namespace salvo::platform
