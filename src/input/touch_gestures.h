// The touch screen's gestures, as a player of touch strategy games expects them, made of the
// mouse presses and moves the game already knows:
//
//   tap on one of the player's robots      selects it (a left click)
//   tap elsewhere with robots selected     sends them there (a right click)
//   tap elsewhere with nothing selected    a left click, which selects nothing
//   one finger dragged on the battlefield  a band; the robots in it are selected on lifting
//   a finger on the minimap                the view goes there and follows the finger
//   two fingers dragged                    scrolls: the ground follows the fingers, one
//                                          50-pixel step a pass, the camera's own steps
//
// A finger is a tap until it moves more than kTapSlop from where it went down. The rules read
// the game only to tell a tap on a robot from a tap on the ground; everything they decide goes
// out as notifications, which the recorder writes down like any others.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/events/touch_rules.h"
#include "platform/events/window_events.h"

namespace salvo::input {

/// What a tap asks of the game at the moment the finger lifts.
struct TouchView {
    /// A robot of the player's is under screen point (x, y): a left click there selects it.
    std::function<bool(float x, float y)> robotAt;
    /// The player has robots selected: a right click sends them.
    std::function<bool()> selection;
};

/// How far a finger may wander (game pixels, either axis) and still tap.
inline constexpr float kTapSlop = 12;

class TouchGestures final : public platform::TouchRules {
  public:
    explicit TouchGestures(TouchView view) : view_(std::move(view)) {}

    void Pump(platform::WindowEvents& sink) override;
    void Touch(const platform::TouchPoint& point, platform::WindowEvents& sink) override;

  private:
    enum class Mode {
        Idle,     ///< no finger
        Pending,  ///< one finger, not yet a tap nor a drag
        Band,     ///< one finger drawing a band
        MiniMap,  ///< one finger holding the minimap
        Scroll,   ///< two fingers (or what is left of them) scrolling
        Spent,    ///< the gesture is over; the fingers still down are ignored
    };
    struct Point {
        float x = 0, y = 0;
    };
    using Batch = std::vector<platform::Notification>;
    /// Where a finger's notifications go: to the window at once, or behind what is held.
    struct Out {
        Batch* held;
        platform::WindowEvents& sink;
        void Send(const platform::Notification& n) {
            if (held)
                held->push_back(n);
            else
                platform::Deliver(sink, n);
        }
    };

    void Down(const platform::TouchPoint& p, Out& out);
    void Move(const platform::TouchPoint& p, Out& out);
    void Up(const platform::TouchPoint& p, Out& out);
    void Tap(Point at, Out& out);
    /// The mean of the fingers down: the point a scroll follows.
    Point Centre() const;
    /// Turns the centre's travel since the last look into whole camera steps.
    void CountScrollSteps();
    /// The first finger lifted with others still down ends a one-finger gesture.
    void EndOrSpend();

    TouchView view_;
    Mode mode_ = Mode::Idle;
    std::map<int64_t, Point> fingers_;  ///< every finger down, by number
    int64_t first_ = 0;                 ///< the finger of a one-finger gesture
    Point start_;                       ///< where that finger went down
    int64_t pass_ = 0;                  ///< turns of the pump so far
    int64_t minimapPass_ = -1;          ///< the turn the minimap press went out in
    std::deque<Batch> later_;           ///< notifications held for the coming turns, in order
    Point scrollFrom_;                  ///< the centre where the scroll was last counted
    float travelX_ = 0, travelY_ = 0;   ///< travel not yet a whole step
    int stepsX_ = 0, stepsY_ = 0;       ///< camera steps still to take (-left/up, +right/down)
    bool onEdge_ = false;               ///< the pointer was left on an edge for a step
    Point rest_{320, 240};              ///< where the pointer rests between scroll steps
};

}  // namespace salvo::input
