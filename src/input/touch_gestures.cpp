#include "input/touch_gestures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/screen/display.h"
#include "world/camera.h"
#include "world/minimap.h"

namespace salvo::input {

namespace {
using platform::Notification;
using Type = Notification::Type;

constexpr float kStep = world::kScrollStep;
constexpr float kRight = platform::kScreenWidth - 1;
constexpr float kBottom = platform::kScreenHeight - 1;

/// A finger's point kept off the screen's outermost pixels, where the pointer scrolls: only a
/// scroll gesture puts it there.
platform::TouchPoint OffTheEdges(platform::TouchPoint p) {
    p.x = std::clamp(p.x, 1.0f, kRight - 1);
    p.y = std::clamp(p.y, 1.0f, kBottom - 1);
    return p;
}

Notification MoveTo(int16_t held, int16_t shift, float x, float y) {
    return {Type::Move, held, shift, x, y};
}

Notification Press(Type type, int16_t button, int16_t shift, float x, float y) {
    return {type, button, shift, x, y};
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}
}  // namespace

void TouchGestures::Pump(platform::WindowEvents& sink) {
    ++pass_;
    if (!later_.empty()) {
        const Batch batch = std::move(later_.front());
        later_.pop_front();
        for (const Notification& n : batch) platform::Deliver(sink, n);
    }
    if (stepsX_ != 0 || stepsY_ != 0) {
        // The pointer on an edge for one turn: the next camera step moves the view one step.
        const float x = stepsX_ < 0 ? 0 : stepsX_ > 0 ? kRight : rest_.x;
        const float y = stepsY_ < 0 ? 0 : stepsY_ > 0 ? kBottom : rest_.y;
        stepsX_ -= Sign(stepsX_);
        stepsY_ -= Sign(stepsY_);
        platform::Deliver(sink, MoveTo(0, 0, x, y));
        onEdge_ = true;
    } else if (onEdge_) {
        platform::Deliver(sink, MoveTo(0, 0, rest_.x, rest_.y));  // off the edge: no more
        onEdge_ = false;
    }
}

void TouchGestures::Touch(const platform::TouchPoint& point, platform::WindowEvents& sink) {
    platform::TouchPoint p = point;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        // Nowhere known: a lifting finger lifts where it was last; anything else waits.
        const auto finger = fingers_.find(p.finger);
        if (p.phase != platform::TouchPoint::Phase::Up || finger == fingers_.end()) return;
        p.x = finger->second.x;
        p.y = finger->second.y;
    }
    p = OffTheEdges(p);
    // What is held for a later turn goes first: anything after it waits behind it.
    Out out{later_.empty() ? nullptr : &later_.back(), sink};
    switch (p.phase) {
        case platform::TouchPoint::Phase::Down:
            Down(p, out);
            break;
        case platform::TouchPoint::Phase::Move:
            Move(p, out);
            break;
        case platform::TouchPoint::Phase::Up:
            Up(p, out);
            break;
    }
}

void TouchGestures::Down(const platform::TouchPoint& p, Out& out) {
    if (fingers_.contains(p.finger)) return;  // a second Down of a finger down: not ours
    fingers_[p.finger] = {p.x, p.y};
    switch (mode_) {
        case Mode::Idle:
            first_ = p.finger;
            start_ = {p.x, p.y};
            if (world::InsideMiniMap(p.x, p.y)) {
                mode_ = Mode::MiniMap;
                out.Send(MoveTo(0, 0, p.x, p.y));
                out.Send(Press(Type::Down, platform::kLeftButton, 0, p.x, p.y));
                minimapPass_ = pass_;
            } else {
                mode_ = Mode::Pending;
            }
            break;
        case Mode::Pending:
            mode_ = Mode::Scroll;  // a second finger before the first did anything
            scrollFrom_ = Centre();
            break;
        case Mode::Scroll:
            scrollFrom_ = Centre();  // a finger joining moves the centre, not the ground
            break;
        default:
            break;  // a band or the minimap is one finger's: the others are ignored
    }
}

void TouchGestures::Move(const platform::TouchPoint& p, Out& out) {
    const auto finger = fingers_.find(p.finger);
    if (finger == fingers_.end()) return;
    finger->second = {p.x, p.y};
    const bool first = p.finger == first_;
    switch (mode_) {
        case Mode::Pending:
            if (std::abs(p.x - start_.x) <= kTapSlop && std::abs(p.y - start_.y) <= kTapSlop) break;
            // Dragged: a band from where the finger went down (the modifier makes it one).
            mode_ = Mode::Band;
            out.Send(MoveTo(0, 0, start_.x, start_.y));
            out.Send(
                Press(Type::Down, platform::kLeftButton, platform::kShiftMask, start_.x, start_.y));
            out.Send(MoveTo(platform::kLeftButton, platform::kShiftMask, p.x, p.y));
            break;
        case Mode::Band:
            if (first) out.Send(MoveTo(platform::kLeftButton, platform::kShiftMask, p.x, p.y));
            break;
        case Mode::MiniMap:
            if (first) out.Send(MoveTo(platform::kLeftButton, 0, p.x, p.y));
            break;
        case Mode::Scroll:
            CountScrollSteps();
            break;
        default:
            break;
    }
}

void TouchGestures::Up(const platform::TouchPoint& p, Out& out) {
    const auto finger = fingers_.find(p.finger);
    if (finger == fingers_.end()) return;
    fingers_.erase(finger);
    const bool first = p.finger == first_;
    switch (mode_) {
        case Mode::Pending:
            Tap(start_, out);
            mode_ = Mode::Idle;
            break;
        case Mode::Band:
            if (!first) break;
            out.Send(MoveTo(platform::kLeftButton, platform::kShiftMask, p.x, p.y));
            out.Send(Press(Type::Up, platform::kLeftButton, platform::kShiftMask, p.x, p.y));
            out.Send({Type::Click});
            EndOrSpend();
            break;
        case Mode::MiniMap: {
            if (!first) break;
            // The camera is placed by the passes that see the button held: a press and its
            // release in one turn would leave it where it was. The move after the release
            // ends the edge scrolling that a press on the minimap switches on.
            Batch release{Press(Type::Up, platform::kLeftButton, 0, p.x, p.y),
                          {Type::Click},
                          MoveTo(0, 0, p.x, p.y)};
            if (pass_ == minimapPass_) {
                later_.push_back(std::move(release));
            } else {
                for (const Notification& n : release) out.Send(n);
            }
            EndOrSpend();
            break;
        }
        case Mode::Scroll:
            if (fingers_.empty())
                mode_ = Mode::Idle;
            else
                scrollFrom_ = Centre();  // one finger lifted: the others go on from here
            break;
        case Mode::Spent:
            if (fingers_.empty()) mode_ = Mode::Idle;
            break;
        case Mode::Idle:
            break;
    }
}

void TouchGestures::Tap(Point at, Out& out) {
    int16_t button = platform::kLeftButton;
    if (!(view_.robotAt && view_.robotAt(at.x, at.y)) && view_.selection && view_.selection())
        button = platform::kRightButton;
    out.Send(MoveTo(0, 0, at.x, at.y));
    out.Send(Press(Type::Down, button, 0, at.x, at.y));
    out.Send(Press(Type::Up, button, 0, at.x, at.y));
    out.Send({Type::Click});
}

TouchGestures::Point TouchGestures::Centre() const {
    Point c;
    if (fingers_.empty()) return c;
    for (const auto& [id, p] : fingers_) {
        c.x += p.x;
        c.y += p.y;
    }
    const auto n = static_cast<float>(fingers_.size());
    return {c.x / n, c.y / n};
}

void TouchGestures::CountScrollSteps() {
    const Point c = Centre();
    travelX_ += c.x - scrollFrom_.x;
    travelY_ += c.y - scrollFrom_.y;
    scrollFrom_ = c;
    // The ground follows the fingers: fingers going right bring the world's left into view.
    for (; travelX_ >= kStep; travelX_ -= kStep) --stepsX_;
    for (; travelX_ <= -kStep; travelX_ += kStep) ++stepsX_;
    for (; travelY_ >= kStep; travelY_ -= kStep) --stepsY_;
    for (; travelY_ <= -kStep; travelY_ += kStep) ++stepsY_;
    rest_ = c;
}

void TouchGestures::EndOrSpend() {
    mode_ = fingers_.empty() ? Mode::Idle : Mode::Spent;
}

}  // namespace salvo::input
