// The touch screen's gestures, as a table: fingers in, the window's notifications out. Each
// case is a script of finger events and turns of the pump ("|"), and what the window is told,
// with "|" where each turn began.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "input/touch_gestures.h"

namespace salvo::input {
namespace {

using platform::Notification;
using platform::TouchPoint;

// Turns each notification into a short text and appends it, so a whole gesture can be compared as
// one string and a wrong order or an extra notification shows up in the failure message.
class Told final : public platform::NotificationAdapter {
  public:
    void Notify(const Notification& n) override {
        std::ostringstream line;
        // Notifications are joined by "; ", except at the start and right after a turn mark, which
        // already ends in a space. This gives "| move 0 200" and not "| ; move 0 200".
        line << (text.empty() || text.back() == ' ' ? "" : "; ");
        switch (n.type) {
            case Notification::Type::Move:
                line << "move " << n.x << ' ' << n.y;
                break;
            case Notification::Type::Down:
                // The code tells the buttons apart: the table expects 1 for selecting and for
                // bands, and 2 for sending a selection to the ground. The shift value is 1 while a
                // band is drawn and 0 for taps.
                line << "down " << n.code << ' ' << n.shift << ' ' << n.x << ' ' << n.y;
                break;
            case Notification::Type::Up:
                line << "up " << n.code << ' ' << n.shift << ' ' << n.x << ' ' << n.y;
                break;
            case Notification::Type::Click:
                line << "click";
                break;
            default:
                // An unexpected type still leaves a trace, so it breaks the comparison instead of
                // going unnoticed.
                line << "other";
                break;
        }
        text += line.str();
    }
    // Public because Play writes the turn marks into the same text.
    std::string text;
};

struct Case {
    const char* name;
    bool robot;      ///< a robot of the player's stands under every tap
    bool selection;  ///< robots are selected
    const char* fingers;
    const char* told;
};

// Shown in test lists: without it a case appears as its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.fingers << (c.robot ? ", over a robot" : "")
        << (c.selection ? ", with a selection" : "");
}

/// Runs `fingers`: "down F X Y", "move F X Y", "up F X Y" (X, Y may be "nan") and "|" for a
/// turn of the pump, separated by commas.
std::string Play(const Case& c) {
    // Both answers are fixed for the whole script, whatever the position or the moment. The
    // callbacks hold a reference to the case, so it must outlive the gestures object, as it does
    // within this call.
    TouchGestures gestures({.robotAt = [&c](float, float) { return c.robot; },
                            .selection = [&c] { return c.selection; }});
    Told told;
    std::istringstream script(c.fingers);
    std::string step;
    while (std::getline(script, step, ',')) {
        std::istringstream words(step);
        std::string what;
        words >> what;
        if (what == "|") {
            // The mark goes in before Pump runs, so whatever the pump tells stands after it. In
            // the minimap tap the lifted finger tells nothing at first; the release, click and
            // move follow the first "|". Two silent turns in a row would leave two spaces between
            // their marks, which an expected text would have to repeat.
            told.text += told.text.empty() ? "| " : " | ";
            gestures.Pump(told);
            continue;
        }
        TouchPoint p;
        std::string x, y;
        // Coordinates are read as words first because stream extraction into a number does not
        // accept "nan". A missing or misspelt number makes std::stof throw, which fails the test.
        words >> p.finger >> x >> y;
        p.x = x == "nan" ? NAN : std::stof(x);
        p.y = y == "nan" ? NAN : std::stof(y);
        // Any word other than "down" and "up" is played as a move, so a misspelt verb in a script
        // is not reported.
        p.phase = what == "down" ? TouchPoint::Phase::Down
                  : what == "up" ? TouchPoint::Phase::Up
                                 : TouchPoint::Phase::Move;
        // One touch may lead to several notifications or to none. In the band case "move 1 105
        // 100" adds nothing, being only 5 from where the finger went down, while "move 1 130 140"
        // starts the band with a move to (100, 100), a press there and a move to the finger.
        gestures.Touch(p, told);
    }
    while (!told.text.empty() && told.text.back() == ' ') told.text.pop_back();
    // The space after a final silent turn has been trimmed, so such a case is written with a plain
    // "|" at its end.
    return told.text;
}

// The minimap's box is 10 < x < 88, 390 < y < 468; the pointer scrolls on 0 and 639, 0 and 479.
const Case kCases[] = {
    {"TapOnARobotSelectsIt", true, true, "down 1 300 200, up 1 302 201",
     "move 300 200; down 1 0 300 200; up 1 0 300 200; click"},
    {"TapOnTheGroundSendsTheSelection", false, true, "down 1 300 200, move 1 310 190, up 1 310 190",
     "move 300 200; down 2 0 300 200; up 2 0 300 200; click"},
    {"TapWithNothingSelectedIsALeftClick", false, false, "down 1 300 200, up 1 300 200",
     "move 300 200; down 1 0 300 200; up 1 0 300 200; click"},
    {"TapOnARobotWithOthersSelectedSelectsIt", true, true, "down 1 50 60, up 1 50 60",
     "move 50 60; down 1 0 50 60; up 1 0 50 60; click"},
    {"DragDrawsABandWithTheModifier", false, true,
     "down 1 100 100, move 1 105 100, move 1 130 140, |, move 1 200 220, up 1 200 220",
     "move 100 100; down 1 1 100 100; move 130 140 | move 200 220; move 200 220; "
     "up 1 1 200 220; click"},
    {"DragOnARobotDrawsABandToo", true, false, "down 1 100 100, move 1 100 140, up 1 100 140",
     "move 100 100; down 1 1 100 100; move 100 140; move 100 140; up 1 1 100 140; click"},
    {"ABandIgnoresASecondFinger", false, false,
     "down 1 100 100, move 1 150 150, down 2 400 400, move 2 300 300, up 2 300 300, "
     "up 1 160 160",
     "move 100 100; down 1 1 100 100; move 150 150; move 160 160; up 1 1 160 160; click"},
    {"AMinimapTapHoldsTheButtonForAPass", false, true, "down 1 40 420, up 1 40 420, |, |",
     "move 40 420; down 1 0 40 420 | up 1 0 40 420; click; move 40 420 |"},
    {"AMinimapDragFollowsTheFinger", false, true, "down 1 40 420, |, move 1 60 430, |, up 1 70 440",
     "move 40 420; down 1 0 40 420 | move 60 430 | up 1 0 70 440; click; move 70 440"},
    {"ATapAfterAHeldMinimapReleaseWaitsBehindIt", false, false,
     "down 1 40 420, up 1 40 420, down 2 300 200, up 2 300 200, |",
     "move 40 420; down 1 0 40 420 | up 1 0 40 420; click; move 40 420; move 300 200; "
     "down 1 0 300 200; up 1 0 300 200; click"},
    {"TwoFingersDraggedRightScrollLeftOneStepAPass", false, true,
     "down 1 300 200, down 2 340 200, move 1 420 200, move 2 460 200, |, |, |, up 1 420 200, "
     "up 2 460 200, |",
     "| move 0 200 | move 0 200 | move 440 200 |"},
    {"TwoFingersDraggedUpAndLeftScrollDownAndRight", false, false,
     "down 1 300 300, down 2 300 340, move 1 240 240, move 2 240 280, up 1 240 240, "
     "up 2 240 280, |, |",
     "| move 639 479 | move 240 260"},
    {"AShortScrollIsNoStepAndNoTap", false, true,
     "down 1 300 200, down 2 340 200, move 1 330 200, up 1 330 200, up 2 340 200, |", "|"},
    {"AFingerJoiningAScrollDoesNotJumpTheGround", false, false,
     "down 1 300 200, down 2 310 200, down 3 600 200, up 3 600 200, up 1 300 200, "
     "up 2 310 200, |",
     "|"},
    {"FingersOnTheEdgesNeverScrollByThemselves", false, false,
     "down 1 0 0, move 1 0 40, up 1 639 479",
     "move 1 1; down 1 1 1 1; move 1 40; move 638 478; up 1 1 638 478; click"},
    {"AFingerLiftedNowhereKnownLiftsWhereItWas", false, true,
     "down 1 100 100, move 1 100 150, move 1 nan nan, up 1 nan nan",
     "move 100 100; down 1 1 100 100; move 100 150; move 100 150; up 1 1 100 150; click"},
    {"AFingerNeverDownIsIgnored", false, true, "move 7 100 100, up 7 100 100, |", "|"},
};

class TouchGesturesTest : public testing::TestWithParam<Case> {};

// Compares the complete text, so silence is tested as well: a gesture that should do nothing must
// produce "|" and no more. The script is printed on failure, next to both texts.
TEST_P(TouchGesturesTest, FingersBecomeTheseNotifications) {
    EXPECT_EQ(Play(GetParam()), GetParam().told) << GetParam().fingers;
}

INSTANTIATE_TEST_SUITE_P(Gestures, TouchGesturesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // in the table and consist of letters and digits only; GoogleTest
                             // rejects spaces and duplicates.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace salvo::input
