// The player's command through the game window: the cursor and edge flags, the minimap
// press, selection by click and by band, orders and their acknowledgement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gfx/load_surface.h"

namespace salvo {
namespace {

using Type = platform::Notification::Type;
using platform::kLeftButton;
using platform::kRightButton;

// Fixture for two kinds of test. Some call the form's mouse handlers directly and look at
// `controls` at once; others queue events with Mouse or ClickAt and then run the loop with
// RunPasses, which delivers them at their passes. Queued events do nothing until the loop runs, so
// they must be added first.
class CommandTest : public test::GameFixture {
  protected:
    void SetUp() override {
        StartMatch();
        // Out of the way of every test until one places them: far from the first screen and
        // from the enemy's corner.
        for (int16_t i = 0; i <= 5; ++i) Place(i, static_cast<int16_t>(1200 + 100 * i), 1200);
    }
    // Writes go through Arrange(), while the tests read the match through State(). The coordinates
    // are world coordinates; they equal screen coordinates as long as the camera is at (0, 0).
    void Place(int16_t i, int16_t x, int16_t y) {
        form->match.Arrange().squads.PlayerUnits(i)->SetPosition(x, y);
    }
    // Queues a notification for `pass`. The arguments are in another order than the notification's
    // fields, where button and shift come before the point.
    void Mouse(int32_t pass, Type type, float x, float y, int16_t button = 0, int16_t shift = 0) {
        pump.AddEvent(pass, {type, button, shift, x, y});
    }
    /// A press and release at one point, and the click that follows.
    void ClickAt(int32_t pass, int16_t button, float x, float y) {
        // The pointer is brought to the point before the press, as a real mouse would do, so the
        // cursor position kept by the form agrees with the press.
        Mouse(pass, Type::Move, x, y);
        Mouse(pass, Type::Down, x, y, button);
        Mouse(pass, Type::Up, x, y, button);
        pump.AddEvent(pass, {Type::Click});
    }
    /// Runs passes 0 to `last`, handing every flipped frame of the match to `look`.
    void RunPasses(int32_t last,
                   const std::function<void(int64_t, const platform::Surface&)>& look) {
        // The observer keeps `look` by reference, which holds because the loop runs to its end
        // inside this function.
        display.SetFlipObserver([&, last](const platform::Surface& frame) {
            // A flip with a negative pass number lies before the match's pass 0 and is not handed
            // on.
            if (form->PassNumber() < 0) return;
            look(form->PassNumber(), frame);
            // The loop is stopped after `look` has seen the frame, so pass `last` is included:
            // ScrollXByPass(8) yields nine values.
            if (form->PassNumber() >= last) form->loop.running = false;
        });
        RunUntilLoopEnds();
    }
    /// The camera at the flip of each pass.
    std::vector<int16_t> ScrollXByPass(int32_t last) {
        std::vector<int16_t> scroll;
        RunPasses(last, [&](int64_t, const platform::Surface&) {
            scroll.push_back(form->camera.ScrollX);
        });
        return scroll;
    }
};

TEST_F(CommandTest, EdgeScrollingIsOnOnlyOnTheOutermostColumnsAndRows) {
    const struct {
        float x, y;
        bool scrollingX;
        int16_t dirX;
        bool scrollingY;
        int16_t dirY;
    } moves[] = {
        // Applied in order: a direction stays as the last edge touched set it.
        {0, 240, true, -1, false, 0},   {1, 240, false, -1, false, 0},
        {639, 240, true, 1, false, 0},  {638, 240, false, 1, false, 0},
        {320, 0, false, 1, true, -1},   {320, 479, false, 1, true, 1},
        {320, 478, false, 1, false, 1}, {0, 479, true, -1, true, 1},
    };
    // The rows share one form and are not independent. After (639, 240) the direction is 1; (638,
    // 240) clears the flag but leaves the 1, which the next three rows still expect. Reordering
    // the rows would change the expected directions.
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << "(" << m.x << ", " << m.y << ")");
        form->MouseMove(0, 0, m.x, m.y);
        EXPECT_EQ(form->controls.mouseX, m.x);
        EXPECT_EQ(form->controls.mouseY, m.y);
        EXPECT_EQ(form->controls.scrollingX, m.scrollingX);
        EXPECT_EQ(form->controls.scrollDirX, m.dirX);
        EXPECT_EQ(form->controls.scrollingY, m.scrollingY);
        EXPECT_EQ(form->controls.scrollDirY, m.dirY);
    }
    // The pair tells the ways of rounding apart: cutting off would give 10 and 21, rounding halves
    // up 11 and 22, and rounding to even gives 10 and 22.
    form->MouseMove(0, 0, 10.5f, 21.5f);
    EXPECT_EQ(form->controls.mouseX, 10) << "halves round to even";
    EXPECT_EQ(form->controls.mouseY, 22);
}

TEST_F(CommandTest, MiniMapPressKeepsTheSelectionAndItsReleaseOnlyShowsTheMessage) {
    Place(2, 300, 250);
    Place(4, 500, 250);
    // The point is 30 pixels above the robot's position and still hits it: the hit box reaches
    // upwards from there.
    form->MouseDown(kLeftButton, 0, 300, 220);
    form->MouseUp(kLeftButton, 0, 300, 220);
    ASSERT_EQ(form->controls.SelectedUnit, 2);

    // An arbitrary count that a restart would change, so the check after the release can notice
    // one.
    form->message.messageFrame = 30;
    // A press in the minimap starts a drag instead of a playfield press: leftDown and mouseButton
    // stay untouched, and both edge flags go on although the pointer is at no edge.
    form->MouseDown(kRightButton, 0, 20, 400);
    EXPECT_TRUE(form->controls.miniMapDrag);
    EXPECT_FALSE(form->controls.leftDown);
    EXPECT_TRUE(form->controls.scrollingX);
    EXPECT_TRUE(form->controls.scrollingY);
    EXPECT_EQ(form->controls.mouseButton, 1) << "kept from the last playfield press";
    form->MouseMove(0, 0, 320, 240);
    EXPECT_TRUE(form->controls.scrollingX) << "a drag keeps the edge flags";

    form->MouseUp(kRightButton, 0, 500, 220);  // released over robot 4
    EXPECT_FALSE(form->controls.miniMapDrag);
    EXPECT_TRUE(form->message.messageVisible);
    EXPECT_EQ(form->message.messageFrame, 30) << "the count is not restarted by the release";
    EXPECT_EQ(form->controls.SelectedUnit, 2);
    // 0 is the value of a robot that has been given no order. The release point would otherwise
    // have been a target for robot 2.
    EXPECT_EQ(form->match.State().module.PlayerRobots(2).OrderX, 0)
        << "no order from a minimap press";
}

TEST_F(CommandTest, PressOnThePlayfieldReleasedInTheMiniMapSelectsAtTheReleasePoint) {
    Place(3, 60, 460);  // its hit box holds world point (50, 420)
    // The press decides the kind of action, the release its place. Since the press was on the
    // playfield, the release at (50, 420) is looked up in the world and not in the minimap.
    form->MouseDown(kLeftButton, 0, 300, 200);
    EXPECT_TRUE(form->controls.leftDown);
    EXPECT_FALSE(form->controls.miniMapDrag);
    form->MouseUp(kLeftButton, 0, 50, 420);
    EXPECT_EQ(form->controls.SelectedUnit, 3);
    EXPECT_FALSE(form->message.messageVisible) << "only the click that follows shows the message";
}

TEST_F(CommandTest, ClickOnTwoOverlappingRobotsPicksTheHigherIndex) {
    Place(1, 300, 300);
    Place(4, 320, 300);
    // With the camera moved, screen and world points differ, so the pick must add the scroll: 210
    // + 100 and 230 + 50.
    form->camera.ScrollX = 100;
    form->camera.ScrollY = 50;
    form->MouseDown(kLeftButton, 0, 210, 230);  // world (310, 280): inside both boxes
    form->MouseUp(kLeftButton, 0, 210, 230);
    EXPECT_EQ(form->controls.SelectedUnit, 4);
    form->MouseDown(kLeftButton, 0, 300, 100);  // empty ground: nothing selected
    EXPECT_EQ(form->controls.SelectedUnit, -1) << "the press already deselects";
    form->MouseUp(kLeftButton, 0, 300, 100);
    EXPECT_EQ(form->controls.SelectedUnit, -1);
}

TEST_F(CommandTest, ModifierDragSelectsTheRobotsOfTheBandInIndexOrder) {
    // Robot 3 stands ten pixels below the band's upper edge. The drag downwards catches it and the
    // drag upwards over the same square does not, so the expected lists differ.
    Place(0, 200, 200);
    Place(3, 200, 110);
    Place(5, 250, 250);
    const struct {
        const char* drag;
        float fromX, fromY, toX, toY;
        int16_t modifier;
        std::vector<int16_t> selection;
    } cases[] = {
        {"right and down", 100, 100, 300, 300, platform::kShiftMask, {0, 0, 3, 5}},
        {"left and up", 300, 300, 100, 100, platform::kAltMask, {0, 0, 5}},
    };
    // The second row starts with the first row's group still selected; its list must replace the
    // old one and not grow from it. The leading 0 in each list is a fixed first entry, not robot
    // 0; the caught robots follow it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        form->MouseMove(0, 0, c.fromX, c.fromY);
        form->MouseDown(kLeftButton, c.modifier, c.fromX, c.fromY);
        EXPECT_TRUE(form->controls.shiftPressed);
        form->MouseMove(kLeftButton, c.modifier, c.toX, c.toY);
        form->MouseUp(kLeftButton, 0, c.toX, c.toY);  // the modifier counts at the press only
        EXPECT_EQ(form->controls.selection, c.selection);
        EXPECT_TRUE(form->controls.groupSelected);
        EXPECT_FALSE(form->controls.shiftPressed);
        EXPECT_EQ(form->controls.SelectedUnit, -1);
    }
}

// SetUp has put the robots far outside this small square. The selection then has its leading entry
// alone, and shiftPressed, which Ctrl sets as well, outlives both the release and a later right
// click. BandRectangleTest shows what this does to the next drag.
TEST_F(CommandTest, BandThatCatchesNothingLeavesTheModifierSet) {
    form->MouseMove(0, 0, 100, 100);
    form->MouseDown(kLeftButton, platform::kCtrlMask, 100, 100);
    form->MouseMove(kLeftButton, 0, 150, 150);
    form->MouseUp(kLeftButton, 0, 150, 150);
    EXPECT_FALSE(form->controls.groupSelected);
    EXPECT_EQ(form->controls.selection.size(), 1u);
    EXPECT_TRUE(form->controls.shiftPressed);
    form->MouseDown(kRightButton, 0, 400, 300);
    form->MouseUp(kRightButton, 0, 400, 300);
    EXPECT_TRUE(form->controls.shiftPressed) << "a right click without a group leaves it too";
}

TEST_F(CommandTest, OrdersDoNotLookAtAlive) {
    Place(2, 300, 300);
    form->match.Arrange().module.PlayerRobots(2).Alive = false;
    form->MouseDown(kLeftButton, 0, 300, 280);
    form->MouseUp(kLeftButton, 0, 300, 280);
    ASSERT_EQ(form->controls.SelectedUnit, 2) << "a wreck can be selected";
    form->MouseMove(0, 0, 500, 100);
    form->MouseDown(kRightButton, 0, 500, 100);
    form->MouseUp(kRightButton, 0, 500, 100);
    EXPECT_EQ(form->match.State().module.PlayerRobots(2).OrderX, 500);
    EXPECT_EQ(form->match.State().module.PlayerRobots(2).OrderY, 100);
}

// The band is drawn in passes 0 and 1 and the order given in pass 2, whose flip already shows the
// orders and the moving bodies. The distances taken there are the start from which the walk is
// measured.
TEST_F(CommandTest, OrderToAGroupOfThreeSendsAllToTheSamePoint) {
    Place(0, 200, 200);
    Place(1, 260, 150);
    Place(2, 150, 260);
    Mouse(0, Type::Move, 100, 100);
    Mouse(0, Type::Down, 100, 100, kLeftButton, platform::kShiftMask);
    Mouse(1, Type::Move, 320, 320, kLeftButton, platform::kShiftMask);
    Mouse(1, Type::Up, 320, 320, kLeftButton, platform::kShiftMask);
    ClickAt(2, kRightButton, 500, 300);
    const Module1& m = form->match.State().module;
    std::map<int16_t, double> startDistance;
    RunPasses(300, [&](int64_t pass, const platform::Surface&) {
        if (pass != 2) return;
        for (int16_t i = 0; i <= 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m.PlayerRobots(i).OrderX, 500);
            EXPECT_EQ(m.PlayerRobots(i).OrderY, 300);
            EXPECT_TRUE(form->match.State().squads.PlayerUnits(i)->Body().moving);
            const units::RobotBody& b = form->match.State().squads.PlayerUnits(i)->Body();
            startDistance[i] = std::hypot(500 - b.posX, 300 - b.posY);
        }
    });
    EXPECT_EQ(form->controls.selection, (std::vector<int16_t>{0, 0, 1, 2}));
    EXPECT_EQ(m.PlayerRobots(3).OrderX, 0) << "robots outside the group get no order";
    for (int16_t i = 0; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const units::RobotBody& b = form->match.State().squads.PlayerUnits(i)->Body();
        // A robot whose start was not recorded would read 0 from the map, and no distance is below
        // -150, so a missed pass 2 fails here too.
        EXPECT_LT(std::hypot(500 - b.posX, 300 - b.posY), startDistance[i] - 150)
            << "walked most of the way in five seconds";
    }
}

TEST_F(CommandTest, RightClickWithNothingSelectedAnswersForTwentyFivePasses) {
    ClickAt(2, kLeftButton, 600, 50);  // empty ground: deselects; no text yet to show
    ClickAt(5, kRightButton, 400, 200);
    // The bar's message window: transparent, so it shows the ground unless a text lies there.
    const auto window = [](const platform::Surface& frame) {
        std::vector<uint32_t> pixels;
        for (int y = 397; y <= 418; ++y)
            for (int x = 222; x <= 478; ++x) pixels.push_back(frame.GetPixel(x, y));
        return pixels;
    };
    // Pass 0 comes before both clicks and serves as the picture without text. Later frames can be
    // compared with it because the pointer touches no edge and the view therefore does not scroll.
    std::vector<uint32_t> ground;
    std::vector<int64_t> shown;
    RunPasses(40, [&](int64_t pass, const platform::Surface& frame) {
        if (pass == 0) ground = window(frame);
        if (window(frame) != ground) shown.push_back(pass);
    });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 6) << "from the pass after the click";
    EXPECT_EQ(shown.back(), 30);
    // Passes 6 to 30 are 25 passes, so the count together with the first and last pass rules out a
    // gap.
    EXPECT_EQ(shown.size(), 25u) << "without a gap";
    const std::vector<std::string> answers = {"on your commands", "yes commander",
                                              "at your orders"};
    // Which of the three texts comes up is left open here; AllThreeAnswersComeUp checks the full
    // set.
    EXPECT_NE(std::find(answers.begin(), answers.end(), form->message.messageText), answers.end());
    for (int16_t i = 0; i <= 5; ++i)
        EXPECT_EQ(form->match.State().module.PlayerRobots(i).OrderX, 0) << i;
}

// The set drops repeats, and comparing it whole also refuses a fourth text. If the texts were
// drawn evenly and independently, 60 clicks would miss a given one about three times in a hundred
// billion runs.
TEST_F(CommandTest, AllThreeAnswersComeUp) {
    std::set<std::string> answers;
    for (int n = 0; n < 60; ++n) {
        form->MouseDown(kRightButton, 0, 400, 200);
        form->MouseUp(kRightButton, 0, 400, 200);
        answers.insert(form->message.messageText);
    }
    EXPECT_EQ(answers,
              (std::set<std::string>{"on your commands", "yes commander", "at your orders"}));
}

class HeldButtonTest : public CommandTest, public ::testing::WithParamInterface<int16_t> {};

// The pointer reaches the right edge in pass 1 with the button down, and the view stays at 0. The
// release in pass 6 lets scrolling begin without another move: 50 pixels at the flip of pass 7,
// 100 at that of pass 8.
TEST_P(HeldButtonTest, NoEdgeScrollingWhileAButtonIsHeldOnThePlayfield) {
    Mouse(0, Type::Move, 300, 200);
    Mouse(0, Type::Down, 300, 200, GetParam());
    Mouse(1, Type::Move, 639, 200, GetParam());
    Mouse(6, Type::Up, 639, 200, GetParam());
    EXPECT_EQ(ScrollXByPass(8), (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, 50, 100}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, HeldButtonTest, ::testing::Values(kLeftButton, kRightButton),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             // Gives the two instances readable names; GoogleTest would otherwise
                             // number them.
                             return info.param == kLeftButton ? "Left" : "Right";
                         });

TEST_F(CommandTest, MiniMapDragPlacesTheViewUntilThePointerLeavesIt) {
    Mouse(0, Type::Move, 60, 458);
    Mouse(1, Type::Down, 60, 458, kLeftButton);
    Mouse(3, Type::Move, 61, 458, kLeftButton);  // into the shifted zone: 600 pixels back
    Mouse(5, Type::Move, 88, 458, kLeftButton);  // onto the minimap's ring: the drag ends
    Mouse(8, Type::Up, 88, 458, kLeftButton);
    // One entry for each pass from 0 to 9. An event shows in the camera one pass later: the press
    // of pass 1 in entry 2, the move of pass 3 in entry 4, where x falls from 1650 to 1050. The
    // move of pass 5 no longer places the view.
    std::vector<std::pair<int16_t, int16_t>> camera;
    RunPasses(9, [&](int64_t, const platform::Surface&) {
        camera.emplace_back(form->camera.ScrollX, form->camera.ScrollY);
    });
    const std::vector<std::pair<int16_t, int16_t>> expected = {
        {0, 0},       {0, 0},       {1650, 2200}, {1650, 2200}, {1050, 2200},
        {1050, 2200}, {1050, 2200}, {1050, 2200}, {1050, 2200}, {1050, 2200}};
    EXPECT_EQ(camera, expected);
    EXPECT_FALSE(form->controls.miniMapDrag);
    EXPECT_TRUE(form->message.messageVisible);
}

// The visit to the right edge matters for its direction, which stays 1 after the pointer leaves.
// The press places the view, seen as 650 in pass 3, and the flags it turned on add 50 in passes 4
// and 5, although the button is up. The move of pass 5 clears them, so pass 6 stays at 750.
TEST_F(CommandTest, AfterAMiniMapPressTheViewKeepsSteppingUntilThePointerMoves) {
    Mouse(0, Type::Move, 639, 240);  // to the right edge: scrolling right
    Mouse(1, Type::Move, 320, 240);
    Mouse(2, Type::Move, 30, 410);
    Mouse(2, Type::Down, 30, 410, kLeftButton);  // the press turns both edge flags back on
    Mouse(3, Type::Up, 30, 410, kLeftButton);
    Mouse(5, Type::Move, 320, 240);
    EXPECT_EQ(ScrollXByPass(6), (std::vector<int16_t>{0, 50, 50, 650, 700, 750, 750}));
    EXPECT_EQ(form->camera.ScrollY, 650) << "no vertical edge was touched: no vertical steps";
}

// One drag and whether its rectangle should appear. The cases are filled in by position, so a new
// field changes the meaning of the values after it.
struct BandCase {
    const char* name;
    float fromX, fromY, toX, toY;
    int16_t button, modifier;
    bool emptyBandFirst;  ///< a modifier-drag that catches nothing comes before
    bool drawn;
};

// Shown in test lists: without it a case appears as its raw bytes.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << "(" << c.fromX << ", " << c.fromY << ") to (" << c.toX << ", " << c.toY << ") button "
        << c.button << " modifiers " << c.modifier
        << (c.emptyBandFirst ? " after an empty band" : "")
        << (c.drawn ? ", drawn" : ", not drawn");
}

class BandRectangleTest : public CommandTest, public ::testing::WithParamInterface<BandCase> {};

// The button is still down when the frame of pass 2 is examined; no release is queued for the drag
// under test.
TEST_P(BandRectangleTest, FromThePressPointToTheCursor) {
    const BandCase c = GetParam();
    // This small band catches no robot and so leaves the modifier flag set, which makes the
    // following drag draw a rectangle without a modifier of its own.
    if (c.emptyBandFirst) {
        Mouse(0, Type::Move, 500, 40);
        Mouse(0, Type::Down, 500, 40, kLeftButton, platform::kShiftMask);
        Mouse(0, Type::Move, 520, 60, kLeftButton);
        Mouse(0, Type::Up, 520, 60, kLeftButton);
    }
    Mouse(0, Type::Move, c.fromX, c.fromY);
    Mouse(1, Type::Down, c.fromX, c.fromY, c.button, c.modifier);
    Mouse(2, Type::Move, c.toX, c.toY, c.button, c.modifier);
    // The colour is read from the bitmap, so the test follows a changed picture. The horizontal
    // sides are compared with it as well.
    const uint32_t line = gfx::LoadSurface(test::AssetDir() / "Vline.bmp", 1, 1)->GetPixel(0, 0);
    // Sorting the ends gives the same points for both directions of drag: sides at 100 and 300,
    // 100 and 250, with the middles at 200 and 175.
    const float left = std::min(c.fromX, c.toX), right = std::max(c.fromX, c.toX);
    const float top = std::min(c.fromY, c.toY), bottom = std::max(c.fromY, c.toY);
    const float midX = (left + right) / 2, midY = (top + bottom) / 2;
    RunPasses(2, [&](int64_t pass, const platform::Surface& frame) {
        if (pass != 2) return;
        // The middle of each side; the corners may lie under the cursor.
        const std::pair<float, float> sides[] = {
            {midX, top}, {midX, bottom}, {left, midY}, {right, midY}, {left, bottom}};
        // The last point, (left, bottom), is a corner that can be checked: in these cases the
        // press and the cursor are at the other diagonal's ends.
        for (auto [x, y] : sides) {
            SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
            // Where no band is expected, the ground at these points must differ from the line's
            // colour.
            EXPECT_EQ(frame.GetPixel(static_cast<int>(x), static_cast<int>(y)) == line, c.drawn);
        }
    });
}

// The third case repeats the first drag without its modifier. The fourth has no modifier either,
// and is drawn because of the empty band before it.
INSTANTIATE_TEST_SUITE_P(
    Drags, BandRectangleTest,
    ::testing::Values(
        BandCase{"RightAndDown", 100, 100, 300, 250, kLeftButton, platform::kShiftMask, false,
                 true},
        BandCase{"LeftAndUp", 300, 250, 100, 100, kLeftButton, platform::kCtrlMask, false, true},
        BandCase{"WithoutModifier", 100, 100, 300, 250, kLeftButton, 0, false, false},
        BandCase{"RightDragAfterAnEmptyBand", 100, 100, 300, 250, kRightButton, 0, true, true}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return info.param.name; });

}  // namespace
}  // namespace salvo
