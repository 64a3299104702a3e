/*
 * Drives the whole game form on a test display, event pump and clock, and checks the title, the
 * pass loop, the match clock and the cursor. Hooks and scripted events are set up first, then
 * StartMatch goes through Load, the title and its one flip, and RunUntilLoopEnds plays the passes.
 * The hooks capture a test's local variables, which are read once the loop has ended. PassNumber
 * is negative until play begins and then counts from 0, so flip counts are written as 1 for the
 * title plus the passes that flipped.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gfx/load_surface.h"
#include "input/touch_gestures.h"
#include "replay/state_json.h"
#include "shell/touch_view.h"

namespace salvo {
namespace {

using Type = platform::Notification::Type;

class Form1Test : public test::GameFixture {};

TEST_F(Form1Test, LoadSetsTheStartValues) {
    form->Load();
    EXPECT_EQ(form->worldWidth, 2600);
    EXPECT_EQ(form->worldHeight, 2600);
    EXPECT_EQ(form->match.State().module.MapGrid.Columns(), 20);
    EXPECT_EQ(form->controls.SelectedUnit, -1);
    EXPECT_EQ(form->message.messageFrames, 25);
    EXPECT_EQ(form->message.messageRect, (platform::Rect{0, 0, 0, 15}));
    EXPECT_EQ(form->controls.selection.size(), 1u);
    EXPECT_EQ(form->miniMapLeft, 10);
    EXPECT_EQ(form->miniMapTop, 390);
    for (const world::BaseRecord& b : form->match.State().module.Bases) {
        EXPECT_GT(b.X, 130);
        EXPECT_EQ(b.Owner, world::kNeutral);
    }
    EXPECT_FALSE(display.IsOpen()) << "the screen is taken only at the first Paint";
}

TEST_F(Form1Test, TitleShowsUntilSpaceThenTheMatchIsReady) {
    int titleFrames = 0;
    bool creditDrawn = false;
    // Must be installed before StartMatch, because the title flips inside that call. The flag
    // gathers with |=, so a single pure white pixel anywhere in the 90 x 16 box is enough.
    display.SetFlipObserver([&](const platform::Surface& frame) {
        ++titleFrames;
        for (int y = 40; y < 56; ++y)
            for (int x = 280; x < 370; ++x) creditDrawn |= frame.GetPixel(x, y) == 0xFFFFFF;
    });
    StartMatch();
    EXPECT_EQ(titleFrames, 1);
    EXPECT_TRUE(creditDrawn) << "\"DELTA ORION\" in white at (280, 40)";
    EXPECT_TRUE(form->loop.startRequested);
    EXPECT_FALSE(form->loop.quitRequested);
    EXPECT_TRUE(form->TMR.Enabled());
    EXPECT_TRUE(form->TimerGame.Enabled());
    EXPECT_FALSE(display.CursorVisible());
    EXPECT_EQ(form->pictures.surfLogo, nullptr) << "the title picture is released";
    // The pointer starts at the centre of the 640 x 480 screen; the cursor tests below rely on
    // this position.
    EXPECT_EQ(form->controls.mouseX, 320);
    EXPECT_EQ(form->controls.mouseY, 240);
    EXPECT_EQ(form->camera.ScrollX, 0);
}

/// What fingers on the title make of the mouse's notifications, the window read as it stands
/// there: taps (one where robot 0 will stand, two quick ones), a drag, the minimap, two fingers
/// scrolling, and a last tap in the middle, where the pointer starts.
std::vector<platform::Notification> FingersOnTheTitle(const Form1& form) {
    // Stands in for the pump: it keeps the notifications in the order the gestures produce them,
    // so the caller can queue them as title events.
    struct Collected final : platform::NotificationAdapter {
        void Notify(const platform::Notification& n) override { list.push_back(n); }
        std::vector<platform::Notification> list;
    } out;
    input::TouchGestures gestures(TouchViewOf(form));
    using Phase = platform::TouchPoint::Phase;
    const auto finger = [&](Phase phase, int64_t number, float x, float y) {
        gestures.Touch({phase, number, x, y}, out);
    };
    const auto tap = [&](float x, float y) {
        finger(Phase::Down, 1, x, y);
        finger(Phase::Up, 1, x, y);
        gestures.Pump(out);
    };
    tap(180, 180);
    tap(400, 300);
    tap(400, 300);
    finger(Phase::Down, 1, 100, 100);
    finger(Phase::Move, 1, 300, 300);
    finger(Phase::Up, 1, 300, 300);
    gestures.Pump(out);
    tap(40, 420);
    gestures.Pump(out);
    // Both fingers move 120 to the right, 300 to 420 and 340 to 460, and stay 40 apart, so this is
    // a scroll and not a change of distance. The gestures are then pumped three times with both
    // fingers still down.
    finger(Phase::Down, 1, 300, 200);
    finger(Phase::Down, 2, 340, 200);
    finger(Phase::Move, 1, 420, 200);
    finger(Phase::Move, 2, 460, 200);
    for (int turn = 0; turn < 3; ++turn) gestures.Pump(out);
    finger(Phase::Up, 1, 420, 200);
    finger(Phase::Up, 2, 460, 200);
    gestures.Pump(out);
    tap(320, 240);
    return out.list;
}

/// Passes without commands, as many as asked for.
class EmptyPasses final : public LockstepSource {
  public:
    // A pass is ready at each call, numbered 0, 1, 2 and so on, so the game never has to wait for
    // this source.
    std::optional<LockstepPass> NextPass() override { return LockstepPass{next_++, {}, {}}; }
    std::string Waiting() const override { return ""; }
    bool Behind() const override { return false; }
    // Accepts the command and drops it; the passes handed out stay empty.
    bool Give(const Command&) override { return true; }
    void Stepped(int64_t) override {}
    void Ended(int64_t) override {}
    void Again() override {}
    void Leave() override {}

  private:
    int64_t next_ = 0;
};

TEST(Form1TitleTest, AMatchWithAnotherGameEndsTheTitleThoughTheWindowRepaintsAtOnce) {
    // The other game's start and a repaint of the window (shown, uncovered) in one pump: a
    // repaint clears a start request, and the title waited for ever while the other game
    // waited for this one's passes.
    test::HeadlessGame game;
    EmptyPasses source;
    int pumps = 0;
    // The match begins on the first pump, the one meant to carry the Paint event as well. The
    // second condition is a way out: if no pass has begun after 1000 pumps the window is unloaded,
    // so a title that never ends fails the PassNumber check instead of hanging the test.
    game.pump.SetPumpHook([&] {
        if (++pumps == 1) game.form->BeginLockstepMatch(source, 1234, 20, Side::Enemy);
        if (pumps == 1000 && game.form->PassNumber() < 0) game.pump.UnloadAtNextPump();
    });
    // No key press is queued for the title, so the lockstep start alone has to end it.
    game.pump.AddTitleEvent({Type::Paint});
    game.StopAfterPass(10);
    game.form->Load();
    game.form->Paint();
    game.RunUntilLoopEnds();
    EXPECT_TRUE(game.form->InLockstep());
    EXPECT_EQ(game.form->PassNumber(), 10) << "the title never ended";
}

TEST(Form1TitleTest, ClicksAndPressesOnTheTitleChangeNothing) {
    // The same match three times: once with a player clicking about the title (focusing the
    // window, a double click, a right click, a band, a minimap press), once with fingers on it,
    // once without.
    enum class Hands { Quiet, Mouse, Fingers };
    // Plays one match in a fresh game and returns its state as JSON. The runs differ in nothing
    // but the title input, so a difference between two results comes from that input.
    auto play = [](Hands hands) {
        constexpr int32_t kLastPass = 30;
        test::HeadlessGame game;
        if (hands == Hands::Mouse) {
            const std::vector<platform::Notification> title{
                {Type::Down, platform::kLeftButton, 0, 100, 100},
                {Type::Up, platform::kLeftButton, 0, 100, 100},
                {Type::Click},
                {Type::Down, platform::kLeftButton, 0, 100, 100},
                {Type::Up, platform::kLeftButton, 0, 100, 100},
                {Type::Click},
                {Type::Down, platform::kRightButton, 0, 300, 200},
                {Type::Up, platform::kRightButton, 0, 300, 200},
                {Type::Click},
                {Type::Down, platform::kLeftButton, 1, 10, 10},
                {Type::Up, platform::kLeftButton, 1, 400, 300},
                {Type::Click},
                {Type::Down, platform::kLeftButton, 0, 40, 420},  // the minimap's place
                {Type::Up, platform::kLeftButton, 0, 40, 420},
                {Type::Click},
                {Type::Down, platform::kLeftButton, 0, 320, 240},  // released in the match
            };
            for (const platform::Notification& n : title) game.pump.AddTitleEvent(n);
            // The last press of the list falls on the title, while its release and click arrive in
            // pass 0. The match thus sees a release whose press it never got, and must not take it
            // for a selection.
            game.pump.AddEvent(0, {Type::Up, platform::kLeftButton, 0, 320, 240});
            game.pump.AddEvent(0, {Type::Click});
        } else if (hands == Hands::Fingers) {
            const std::vector<platform::Notification> title = FingersOnTheTitle(*game.form);
            // Guards the comparison: if the gestures gave few or no notifications, the run would
            // equal the quiet one without testing anything.
            EXPECT_GT(title.size(), 20u);
            for (const platform::Notification& n : title) game.pump.AddTitleEvent(n);
        }
        game.StopAfterPass(kLastPass);
        game.StartMatch();
        game.RunUntilLoopEnds();
        // EXPECT and not ASSERT, because the lambda returns a value and a failing ASSERT returns
        // without one.
        EXPECT_FALSE(game.form->Unloaded()) << "the game goes on";
        EXPECT_EQ(game.form->PassNumber(), kLastPass);
        return headless::DescribeState(*game.form);
    };
    const nlohmann::json quiet = play(Hands::Quiet);
    for (const Hands hands : {Hands::Mouse, Hands::Fingers}) {
        const nlohmann::json touched = play(hands);
        EXPECT_EQ(touched, quiet) << "touched: " << touched.dump() << "\nquiet: " << quiet.dump();
        // Checked as fixed values too, since equality alone would also hold if all the runs ended
        // with a unit selected.
        EXPECT_EQ(touched["SelectedUnit"], -1);
        EXPECT_EQ(touched["messageVisible"], false);
    }
}

TEST_F(Form1Test, LaterPaintOnlyClearsTheStartRequest) {
    StartMatch();
    // The address and the flip count are taken before the second Paint, so that a reload or
    // another title frame shows as a difference.
    const platform::Surface* bar = form->pictures.surfBar.get();
    const int flips = display.FlipCount();
    form->loop.startRequested = true;
    form->Paint();
    EXPECT_FALSE(form->loop.startRequested);
    EXPECT_EQ(form->pictures.surfBar.get(), bar) << "pictures are not loaded again";
    EXPECT_EQ(display.FlipCount(), flips) << "no second title screen";
}

TEST_F(Form1Test, EscOnTheTitleQuitsAboutOneSecondLaterWithoutPlaying) {
    StartMatch(platform::kKeyEscape);
    const uint32_t escAt = clock.TickCount();
    EXPECT_TRUE(form->loop.quitRequested);
    EXPECT_TRUE(form->TMR.Enabled()) << "the world is still set up";
    // The second being measured has to pass inside these two calls, as nothing else runs between
    // the two readings of the clock.
    while (!form->Unloaded()) {
        pump.WaitForEvents();
        pump.DoEvents();
    }
    EXPECT_EQ(form->PassNumber(), -1) << "no pass of play";
    EXPECT_LE(clock.TickCount() - escAt, 1000u);
    EXPECT_GE(clock.TickCount() - escAt, 990u);
    EXPECT_FALSE(display.IsOpen()) << "the display is given back";
    EXPECT_TRUE(display.CursorVisible());
}

TEST_F(Form1Test, EscDuringPlayEndsTheLoopAfterThatPass) {
    // The key arrives in the yield of pass 3. That pass still draws and flips, unlike one
    // interrupted by an unload, so passes 0 to 3 give four flips.
    At(3, Type::Key, platform::kKeyEscape);
    StartMatch();
    RunUntilLoopEnds();
    EXPECT_EQ(form->PassNumber(), 3);
    EXPECT_EQ(display.FlipCount(), 1 + 4) << "the title frame and passes 0 to 3";
    EXPECT_FALSE(form->Unloaded());
    while (!form->Unloaded()) {  // the stopped game unloads at the next clock tick
        pump.WaitForEvents();
        pump.DoEvents();
    }
    EXPECT_FALSE(display.IsOpen());
}

TEST_F(Form1Test, EachPassDrawsGroundBasesAndBarBeforeTheYieldAndTheCursorAfter) {
    const platform::Surface* front = nullptr;
    // An opaque pixel of the status bar where no text lies, and one inside the cursor.
    const auto bar = gfx::LoadSurface(test::AssetDir() / "barra.bmp", 1, 1);
    const auto cursor = gfx::LoadSurface(test::AssetDir() / "mouse.bmp", 1, 1);
    // Looks along row 112 of the bar for a pixel that is not 0, as 0 is the colour left undrawn
    // and would show the ground instead.
    int barX = 100;
    while (barX < 200 && bar->GetPixel(barX, 112) == 0) ++barX;
    ASSERT_LT(barX, 200) << "the test needs an opaque bar pixel";
    uint32_t barAtYield = 0, cursorAtYield = 0, cursorAtFlip = 0;
    // Runs during the yield, when ground and bar are already in the back buffer. Passes other than
    // 2, and the title, are ignored.
    pump.SetPumpHook([&] {
        if (form->PassNumber() != 2) return;
        const platform::Surface& back = display.BackBuffer();
        // The bar's top lies at y = 365, so its row 112 is screen row 477.
        barAtYield = back.GetPixel(barX, 365 + 112);
        // With the pointer at its start, (320, 240), this screen point is pixel (1, 3) of the
        // cursor picture.
        cursorAtYield = back.GetPixel(321, 243);
    });
    display.SetFlipObserver([&](const platform::Surface& frame) {
        front = &frame;
        if (form->PassNumber() == 2) {
            cursorAtFlip = frame.GetPixel(321, 243);
            // Ends play from within the flip, so pass 2 is the last and the captured values are
            // not overwritten.
            form->loop.running = false;
        }
    });
    StartMatch();
    RunUntilLoopEnds();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(barAtYield, bar->GetPixel(barX, 112));
    ASSERT_NE(cursor->GetPixel(1, 3), 0u) << "the test needs an opaque cursor pixel";
    EXPECT_EQ(cursorAtFlip, cursor->GetPixel(1, 3));
    EXPECT_NE(cursorAtYield, cursorAtFlip) << "the cursor is drawn after the yield";
}

TEST_F(Form1Test, FailureBeforeTheFirstFlipEndsTheGame) {
    // The title has already flipped by now, yet the exception still gets out: what counts is the
    // first flip of play, which pass 0 has not reached.
    pump.SetPumpHook([&] {
        if (form->PassNumber() == 0) throw std::runtime_error("broken step");
    });
    StartMatch();
    EXPECT_THROW(RunUntilLoopEnds(), std::runtime_error);
    EXPECT_EQ(display.FlipCount(), 1) << "only the title frame was shown";
}

TEST_F(Form1Test, FromTheFirstFlipOnAFailingStepIsSkipped) {
    // Pass 0 is left whole so that play has flipped once; the throws in passes 1 to 4 are then
    // swallowed, and all five passes flip.
    pump.SetPumpHook([&] {
        if (form->PassNumber() >= 1) throw std::runtime_error("broken step");
    });
    StopAfterPass(4);
    StartMatch();
    EXPECT_NO_THROW(RunUntilLoopEnds());
    EXPECT_EQ(display.FlipCount(), 1 + 5) << "every pass still draws and flips";
}

TEST_F(Form1Test, LostScreenIsRestoredAfterTheFlip) {
    StopAfterPass(2);
    StartMatch();
    // Set after StartMatch, or the title's flip would be the one that loses the screen. Here it is
    // the flip of pass 0, and the later passes must not restore again.
    display.LoseSurfaceOnNextFlip();
    RunUntilLoopEnds();
    EXPECT_EQ(display.RestoreCount(), 1);
    EXPECT_EQ(form->PassNumber(), 2);
}

TEST_F(Form1Test, WindowClosedDuringTheYieldEndsTheLoop) {
    // Passes 0 to 4 flip; pass 5 is cut off in its yield, before its flip.
    At(5, Type::Unload);
    StartMatch();
    RunUntilLoopEnds();
    EXPECT_TRUE(form->Unloaded());
    EXPECT_EQ(form->PassNumber(), 5);
    EXPECT_EQ(display.FlipCount(), 1 + 5) << "the interrupted pass does not flip";
    EXPECT_FALSE(display.IsOpen());
}

// Calls the timer handler directly, one call per second of match time, without running the pass
// loop. Clock and scores therefore move by exactly the ticks a test asks for.
class MatchClockTest : public test::GameFixture {
  protected:
    void SetUp() override { StartMatch(); }
    void Tick(int seconds) {
        for (int i = 0; i < seconds; ++i) form->TimerGame_Timer();
    }
    // Bases count from 1: the first go to the player, the next to the enemy, the rest stay
    // neutral. Own(3, 1) gives 1 to 3 to the player, 4 to the enemy and leaves 5 neutral. The two
    // numbers together should not exceed 5.
    void Own(int player, int enemy) {
        for (int i = 1; i <= 5; ++i)
            form->match.Arrange().module.Bases(i).Owner = i <= player ? world::kPlayerOwned
                                                          : i <= player + enemy ? world::kEnemyOwned
                                                                                : world::kNeutral;
    }
};

TEST_F(MatchClockTest, ScoresOwnedBasesEveryTenSeconds) {
    // Points for n bases are 2 * n * (n + 1): 3 bases give 2 * 3 * 4 = 24.
    const int points[6] = {0, 4, 12, 24, 40, 60};
    for (int owned = 0; owned <= 5; ++owned) {
        SCOPED_TRACE(owned);
        // Scores are cleared but the clock runs on. Each round takes ten ticks, so rounds stay in
        // step with the scoring, and the sixth crosses from 0:59 to 1:00.
        form->match.Arrange().module.PlayerScore = form->match.Arrange().module.EnemyScore = 0;
        Own(owned, 5 - owned);
        Tick(9);
        EXPECT_EQ(form->match.State().module.PlayerScore, 0);
        Tick(1);
        EXPECT_EQ(form->match.State().module.PlayerScore, points[owned]);
        // All five bases are held, so the enemy owns the remainder: with 3 against 2 the scores
        // are 24 and 12.
        EXPECT_EQ(form->match.State().module.EnemyScore, points[5 - owned]);
        EXPECT_EQ(form->match.State().playerBaseCount, owned);
        EXPECT_EQ(form->match.State().module.PlayerLeads, owned >= 3);
    }
}

TEST_F(MatchClockTest, MinuteTurnsAndScoresAtSixty) {
    Own(1, 0);
    Tick(59);
    EXPECT_EQ(form->match.State().clockSeconds, 59);
    // One base earns 4 points at 10, 20, 30, 40 and 50 seconds, which makes 20 by 0:59.
    EXPECT_EQ(form->match.State().module.PlayerScore, 5 * 4);
    Tick(1);
    EXPECT_EQ(form->match.State().clockMinutes, 1);
    EXPECT_EQ(form->match.State().clockSeconds, 0);
    EXPECT_EQ(form->match.State().module.PlayerScore, 6 * 4)
        << "the tick that turns 0:59 into 1:00 scores";
    Tick(10);
    EXPECT_EQ(form->match.State().module.PlayerScore, 7 * 4);
}

TEST_F(MatchClockTest, MatchEndsAtTenOhOneAndATieIsADefeat) {
    // The loop is not run here, so the flag is raised by hand to see which tick clears it: 599
    // ticks give 9:59, the 600th leaves it set and the 601st clears it.
    form->loop.running = true;
    Tick(599);
    EXPECT_EQ(form->match.State().clockMinutes, 9);
    EXPECT_EQ(form->match.State().clockSeconds, 59);
    Tick(1);
    EXPECT_TRUE(form->loop.running) << "10:00";
    Tick(1);
    EXPECT_FALSE(form->loop.running) << "10:01";
    const auto lose = gfx::LoadSurface(test::AssetDir() / "lose.bmp", 1, 1);
    const platform::Surface& back = display.BackBuffer();
    // Samples every seventh pixel: 15 rows (0 to 98) by 29 columns (0 to 196). Pixels of colour 0
    // count as matching, because whatever lies behind the picture shows through there.
    int same = 0;
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 7)
            same += lose->GetPixel(x, y) == 0 ||
                    back.GetPixel(220 + x, 170 + y) == lose->GetPixel(x, y);
    EXPECT_EQ(same, 15 * 29) << "the defeat picture is at (220, 170)";
}

}  // namespace
}  // namespace salvo

namespace salvo {
namespace {

// A pointer position and the size of the cursor that should remain visible there.
struct CursorCase {
    int16_t x, y;
    int width, height;  ///< of the part drawn
};

// Shown in test lists: without it a case appears as its raw bytes.
void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << "at (" << c.x << ", " << c.y << "), " << c.width << " x " << c.height << " drawn";
}

// GameFixture already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class CursorTest : public test::GameFixture, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, IsTrimmedAtTheRightAndBottomEdges) {
    const CursorCase c = GetParam();
    const auto cursor = gfx::LoadSurface(test::AssetDir() / "mouse.bmp", 1, 1);
    int drawn = 0, expected = 0;
    display.SetFlipObserver([&](const platform::Surface& frame) {
        // Skips the title's flip, which comes before play and before the pointer is placed.
        if (form->PassNumber() < 0) return;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 23; ++x) {
                const uint32_t pixel = cursor->GetPixel(x, y);
                // Leaves out undrawn pixels and those beyond the visible part. The size limit also
                // keeps GetPixel inside the frame: at (639, 479) just the cursor's pixel (0, 0) is
                // looked up.
                if (pixel == 0 || x >= c.width || y >= c.height) continue;
                ++expected;
                drawn += frame.GetPixel(c.x + x, c.y + y) == pixel;
            }
        form->loop.running = false;
    });
    StartMatch();
    // Placed after StartMatch, which leaves the pointer at the centre and would undo an earlier
    // setting.
    form->controls.mouseX = c.x;
    form->controls.mouseY = c.y;
    RunUntilLoopEnds();
    // Without this check the test would pass with 0 equal to 0 if no frame of play were looked at.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(drawn, expected);
}

// Sizes follow from the 640 x 480 screen and the 23 x 29 cursor: at (630, 470) there remain 640 -
// 630 = 10 and 480 - 470 = 10, while at (600, 200) the whole cursor fits.
INSTANTIATE_TEST_SUITE_P(Edges, CursorTest,
                         ::testing::Values(CursorCase{630, 470, 10, 10}, CursorCase{639, 479, 1, 1},
                                           CursorCase{600, 200, 23, 29}),
                         [](const ::testing::TestParamInfo<CursorCase>& info) {
                             // Gives names such as At630x470. gtest accepts only letters, digits
                             // and underscores here and needs each name to be unique, so a
                             // negative coordinate or a repeated position would need another
                             // scheme.
                             return "At" + std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace salvo
