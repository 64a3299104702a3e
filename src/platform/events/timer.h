// A window timer: fires its handler from the event pump once its interval has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace salvo::platform {

class Timer {
  public:
    Timer(uint32_t intervalMs, std::function<void()> onTick)
        : interval_(intervalMs), onTick_(std::move(onTick)) {}

    bool Enabled() const { return enabled_; }
    uint32_t Interval() const { return interval_; }
    /// The tick at which the timer fires next; meaningful only while enabled.
    uint32_t Due() const { return due_; }

    /// Enabling starts a fresh interval from `now`; disabling forgets any pending tick, and a
    /// hold.
    void SetEnabled(bool enabled, uint32_t now) {
        enabled_ = enabled;
        held_ = false;
        if (enabled) due_ = now + interval_;
    }

    /// Stops the timer, keeping what is left of its interval for Resume: a pause that is not to
    /// move its ticks. Does nothing while it is disabled or held.
    void Hold(uint32_t now) {
        if (!enabled_) return;
        left_ = due_ > now ? due_ - now : 0;
        enabled_ = false;
        held_ = true;
    }
    /// Goes on after Hold: the next tick comes when the rest of the interval has passed.
    void Resume(uint32_t now) {
        if (!held_) return;
        held_ = false;
        enabled_ = true;
        due_ = now + left_;
    }
    bool Held() const { return held_; }

    /// Runs the handler once if the timer is enabled and due. Ticks missed while the program
    /// was busy are not made up in a burst: the next one is one interval from now.
    bool FireIfDue(uint32_t now) {
        if (!enabled_ || now < due_) return false;
        due_ += interval_;
        if (due_ <= now) due_ = now + interval_;
        onTick_();
        return true;
    }

  private:
    uint32_t interval_;
    std::function<void()> onTick_;
    bool enabled_ = false;
    uint32_t due_ = 0;
    bool held_ = false;
    uint32_t left_ = 0;  ///< of the interval, while held
};

}  // namespace salvo::platform
