// The chain of filters between a pump and the window: each filter sees every notification in
// the chain's order before the window, each is told of every pump first, and a filter that
// keeps a notification keeps it from the rest of the chain and the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events/event_filter.h"
#include "platform/events/scripted_event_pump.h"

namespace salvo::platform {
namespace {

// Checks the order in which a filtered pump hands notifications on, by letting filters and window
// write into one shared log. Events go from the scripted pump through FilteredEventPump to the
// filters and then to the window attached to it. Said turns each sighting into "who type code", so
// a whole run compares as one list of strings. The window must be attached and the events added
// before DoEvents.
std::string Said(const std::string& who, const Notification& n) {
    return who + " " + std::to_string(static_cast<int>(n.type)) + " " + std::to_string(n.code);
}

class Log final : public NotificationAdapter {
  public:
    explicit Log(std::vector<std::string>& log) : log_(log) {}
    void Notify(const Notification& n) override { log_.push_back(Said("window", n)); }

  private:
    std::vector<std::string>& log_;
};

/// Writes down what it sees; keeps the notifications whose code is `keeps`.
class Filter final : public EventFilter {
  public:
    // The default -1 matches no code used in these tests, so such a filter passes everything on.
    Filter(std::string name, std::vector<std::string>& log, int16_t keeps = -1)
        : name_(std::move(name)), log_(log), keeps_(keeps) {}
    void Pumped() override { log_.push_back(name_ + " pump"); }
    bool Pass(const Notification& n) override {
        // Written before the decision, so a notification that is kept still shows in the log of
        // the filter that kept it.
        log_.push_back(Said(name_, n));
        return n.code != keeps_;
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
    int16_t keeps_;
};

// The members' order matters: `inner` is built from `clock`, and `window` holds a reference to
// `log`. The lambda holds this object's address, so a Chain must stay where it was made. `pass`
// stays 0, which makes events added for pass 0 due at the first pump.
struct Chain {
    ManualClock clock;
    int64_t pass = 0;
    ScriptedEventPump inner{clock, [this] { return pass; }};
    std::vector<std::string> log;
    Log window{log};
};

// Gives the type's number as Said writes it, so the expected lines don't depend on the enum's
// values.
std::string TypeOf(Notification::Type t) {
    return std::to_string(static_cast<int>(t));
}

TEST(EventFilterTest, EachFilterSeesEachNotificationInTurnAndTheWindowGetsThemAll) {
    Chain c;
    Filter first("first", c.log), second("second", c.log);
    FilteredEventPump pump(c.clock, c.inner, {&first, &second});
    pump.Attach(c.window, {});
    // One Key event arrives as two notifications, KeyDown and then KeyPress. With FocusLost that
    // makes three, each seen by two filters and the window: nine lines after the two pump lines.
    c.inner.AddEvent(0, {Notification::Type::Key, 77});
    c.inner.AddEvent(0, {Notification::Type::FocusLost});
    pump.DoEvents();
    const std::string down = TypeOf(Notification::Type::KeyDown);
    const std::string typed = TypeOf(Notification::Type::KeyPress);
    const std::string focus = TypeOf(Notification::Type::FocusLost);
    const std::vector<std::string> expected = {
        "first pump",
        "second pump",  //
        "first " + down + " 77",
        "second " + down + " 77",
        "window " + down + " 77",
        "first " + typed + " 77",
        "second " + typed + " 77",
        "window " + typed + " 77",
        "first " + focus + " 0",
        "second " + focus + " 0",
        "window " + focus + " 0",
    };
    EXPECT_EQ(c.log, expected);
    // The first pump used up both events, so the next one has nothing to deliver.
    c.log.clear();
    pump.DoEvents();
    EXPECT_EQ(c.log, (std::vector<std::string>{"first pump", "second pump"}))
        << "a pump without notifications is told too";
}

TEST(EventFilterTest, AKeptNotificationGoesNoFurtherAndTheNextGoesOn) {
    Chain c;
    Filter first("first", c.log, 5), second("second", c.log);
    FilteredEventPump pump(c.clock, c.inner, {&first, &second});
    pump.Attach(c.window, {});
    // A plain KeyDown brings no KeyPress after it, so code 5 leaves one line, from the first
    // filter, and code 6 leaves three.
    c.inner.AddEvent(0, {Notification::Type::KeyDown, 5});
    c.inner.AddEvent(0, {Notification::Type::KeyDown, 6});
    pump.DoEvents();
    const std::string down = TypeOf(Notification::Type::KeyDown);
    const std::vector<std::string> expected = {
        "first pump",           "second pump",           "first " + down + " 5",
        "first " + down + " 6", "second " + down + " 6", "window " + down + " 6",
    };
    EXPECT_EQ(c.log, expected);
}

}  // namespace
}  // namespace salvo::platform
