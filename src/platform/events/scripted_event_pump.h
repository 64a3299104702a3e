// The headless event pump: notifications from a script, delivered at the pass they name.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/events/window_events.h"

namespace salvo::platform {

class ScriptedEventPump final : public EventPump {
  public:
    /// The pass the game is in comes from `currentPass`: -1 on the title screen and before the
    /// first pass of the match, then 0, 1, ...
    ScriptedEventPump(ManualClock& clock, std::function<int64_t()> currentPass)
        : EventPump(clock), manualClock_(clock), currentPass_(std::move(currentPass)) {}

    /// Delivered all together in the first event pump of the title screen.
    void AddTitleEvent(const Notification& event) { titleEvents_.push_back(event); }
    /// Delivered in the event pump of pass `pass` (0 is the first pass of the match).
    void AddEvent(int64_t pass, const Notification& event);
    bool HasTitleEvents() const { return !titleEvents_.empty(); }
    /// The next event pump tells the window it is closed, as a session ending would.
    void UnloadAtNextPump() { unloadPending_ = true; }
    /// Runs at the start of every event pump, before the scripted notifications: lets a test
    /// look at the game at that moment, or fail there.
    void SetPumpHook(std::function<void()> hook) { hook_ = std::move(hook); }

    /// Nothing happens between passes in the headless game: time jumps to the next timer.
    void WaitForEvents() override;

  protected:
    void DeliverPending(WindowEvents& sink) override;

  private:
    struct Timed {
        int64_t pass;
        Notification event;
    };
    ManualClock& manualClock_;
    std::function<int64_t()> currentPass_;
    std::function<void()> hook_;
    bool unloadPending_ = false;
    std::vector<Notification> titleEvents_;
    bool titleDelivered_ = false;
    std::vector<Timed> events_;  ///< sorted by pass, stable
    size_t next_ = 0;
};

}  // namespace salvo::platform
