// A watched pump: the watcher sees each notification before the window, in order, and the
// window still gets every one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/scripted_event_pump.h"
#include "platform/events/watched_event_pump.h"

namespace salvo::platform {
namespace {

// Stands in for the window and writes each notification as "window", its type number and its code,
// in the same form as the watcher's "watch" lines.
class Log final : public NotificationAdapter {
  public:
    explicit Log(std::vector<std::string>& log) : log_(log) {}
    void Notify(const Notification& n) override {
        log_.push_back("window " + std::to_string(static_cast<int>(n.type)) + " " +
                       std::to_string(n.code));
    }

  private:
    // Refers to the test's own vector, which the watcher writes to as well, so one list shows the
    // order between the two.
    std::vector<std::string>& log_;
};

TEST(WatchedEventPumpTest, TheWatcherSeesEachNotificationFirstAndTheWindowGetsThemAll) {
    ManualClock clock;
    int64_t pass = 0;
    // The pass stays at 0 throughout, and both events are scripted for pass 0, so a single
    // DoEvents delivers them.
    ScriptedEventPump inner(clock, [&] { return pass; });
    std::vector<std::string> log;
    WatchedEventPump pump(
        clock, inner,
        [&](const Notification& n) {
            log.push_back("watch " + std::to_string(static_cast<int>(n.type)) + " " +
                          std::to_string(n.code));
        },
        [&] { log.push_back("pump"); });
    Log window(log);
    pump.Attach(window, {});
    // One scripted Key arrives as two notifications, KeyDown and then KeyPress, both with code 77.
    inner.AddEvent(0, {Notification::Type::Key, 77});
    inner.AddEvent(0, {Notification::Type::FocusLost});
    pump.DoEvents();
    const auto type = [](Notification::Type t) { return std::to_string(static_cast<int>(t)); };
    // "pump" comes once, ahead of all notifications, not once for each. FocusLost is scripted
    // without a code and shows as 0.
    const std::vector<std::string> expected = {
        "pump",
        "watch " + type(Notification::Type::KeyDown) + " 77",
        "window " + type(Notification::Type::KeyDown) + " 77",
        "watch " + type(Notification::Type::KeyPress) + " 77",
        "window " + type(Notification::Type::KeyPress) + " 77",
        "watch " + type(Notification::Type::FocusLost) + " 0",
        "window " + type(Notification::Type::FocusLost) + " 0",
    };
    EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace salvo::platform
