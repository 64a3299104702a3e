// The player's loop around the match: pause (P, Pause, F1, focus lost) and play again, on the
// headless platform. The match itself must not notice a pause: after it, every pass is the
// pass a match without the pause plays.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "gfx/load_surface.h"
#include "replay/state_json.h"

namespace salvo {
namespace {

using Type = platform::Notification::Type;

using platform::kKeyF1;
using platform::kKeyP;
using platform::kKeyPause;
/// How many paused passes a pause lasts in these tests: 3.2 s of the headless clock.
constexpr int kPausedPasses = 200;

// Each pixel is folded in whole: xor, then multiply modulo 2^64. Both steps can be undone, so of
// two frames of equal size that differ in a single pixel, the digests are certain to differ. The
// size itself is not mixed in, so only frames of the same size should be compared.
uint64_t FrameDigest(const platform::Surface& frame) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over every pixel
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) h = (h ^ frame.GetPixel(x, y)) * 1099511628211ull;
    return h;
}

/// A whole game on the headless platform with the player's loop, for tests that run two.
struct Game : test::HeadlessGame {
    Game() { form->playerLoop.on = true; }
    /// Robot 0 clicked and sent far to the right: it walks for many passes.
    void SendRobotAway() {
        // Each entry is the pass an event is due at and the event. The move comes a pass or more
        // before its buttons, and Click carries no position of its own. All is done by pass 5,
        // long before the pause at pass 40.
        for (const auto& [pass, event] : std::vector<std::pair<int64_t, platform::Notification>>{
                 {1, {Type::Move, 0, 0, 180, 175}},
                 {2, {Type::Down, platform::kLeftButton, 0, 180, 175}},
                 {2, {Type::Up, platform::kLeftButton, 0, 180, 175}},
                 {2, {Type::Click}},
                 {4, {Type::Move, 0, 0, 600, 300}},
                 {5, {Type::Down, platform::kRightButton, 0, 600, 300}},
                 {5, {Type::Up, platform::kRightButton, 0, 600, 300}},
                 {5, {Type::Click}}})
            pump.AddEvent(pass, event);
    }
};

class PlayerLoopTest : public test::GameFixture {
  protected:
    PlayerLoopTest() { form->playerLoop.on = true; }
};

TEST(PlayerLoopPauseTest, APauseStandsTheMatchAndItGoesOnAsIfThereHadBeenNone) {
    // The same match twice: straight through, and with P at pass 40 and a pause of 3.2 s.
    constexpr int64_t kLastPass = 120;
    // State dumps by pass number. Flips of the standing match are left out of `paused`, so both
    // maps must end up with the same keys.
    std::map<int64_t, std::string> straight, paused;
    Game one;
    one.SendRobotAway();
    one.StartMatch();
    // Set after StartMatch in both games, so that both maps begin at the same point of the match.
    one.display.SetFlipObserver([&](const platform::Surface&) {
        straight[one.form->PassNumber()] = headless::DescribeState(*one.form).dump();
        if (one.form->PassNumber() >= kLastPass) one.form->loop.running = false;
    });
    one.RunUntilLoopEnds();

    Game two;
    two.SendRobotAway();
    two.pump.AddEvent(40, {Type::Key, kKeyP});
    int pausedFlips = 0;
    // Ends the pause with the other key, Pause, though P began it. The hook reads the count that
    // the flip observer below keeps; once the match goes on, Paused() is false and the hook does
    // nothing more.
    two.pump.SetPumpHook([&] {
        if (two.form->Paused() && pausedFlips >= kPausedPasses) two.form->KeyDown(kKeyPause);
    });
    std::string stood;
    uint64_t firstPausedFrame = 0;
    bool framesStood = true;
    two.StartMatch();
    two.display.SetFlipObserver([&](const platform::Surface& frame) {
        Form1& f = *two.form;
        if (!f.Paused()) {
            // The count goes up inside the next condition, so the order of the branches matters.
            // Paused flip 1 compares 0 with 1 and is passed over; flip 2 compares 1 with 1 and
            // becomes the reference; from flip 3 on, each one is compared with that reference.
            paused[f.PassNumber()] = headless::DescribeState(f).dump();
        } else if (pausedFlips++ == 1) {  // the first is the rest of pass 40, as it was drawn
            stood = headless::DescribeState(f).dump();
            firstPausedFrame = FrameDigest(frame);
        } else if (pausedFlips > 1) {
            framesStood = framesStood && headless::DescribeState(f).dump() == stood &&
                          FrameDigest(frame) == firstPausedFrame;
        }
        if (f.PassNumber() >= kLastPass) f.loop.running = false;
    });
    two.RunUntilLoopEnds();

    EXPECT_GE(pausedFlips, kPausedPasses) << "the standing match still shows its frames";
    EXPECT_TRUE(framesStood) << "the clock, the robots and the picture stood while paused";
    // 200 paused passes of 16 ms make 3200 ms; asking for more than 3000 leaves some room at the
    // edges of the pause.
    EXPECT_GT(two.clock.TickCount(), one.clock.TickCount() + 3000) << "3.2 s went by";
    // The sizes are checked first: a pass lost or played twice over under a new number shows here,
    // before the states are compared one by one.
    ASSERT_EQ(paused.size(), straight.size());
    for (const auto& [pass, state] : straight)
        ASSERT_EQ(paused.at(pass), state) << "pass " << pass << " differs after the pause";
    EXPECT_NE(straight.at(40), straight.at(41)) << "the robot was on its way";
}

TEST_F(PlayerLoopTest, PausedFramesSayPausedAndTheEffectsAreToldToStop) {
    // Every call is kept in order, so a repeated notice fails the test just as a missing one does.
    std::vector<bool> told;
    form->playerLoop.pausedChanged = [&](bool paused) { told.push_back(paused); };
    At(10, Type::Key, kKeyP);
    int pausedFlips = 0;
    pump.SetPumpHook([&] {
        // Counts pumps, and only those made while paused. The test for exactly 5 presses P a
        // single time.
        if (form->Paused() && ++pausedFlips == 5) form->KeyDown(kKeyP);
    });
    bool saidPaused = false;
    StartMatch();
    display.SetFlipObserver([&](const platform::Surface& frame) {
        if (form->Paused()) {
            int white = 0;
            // This box holds 120 by 26, that is 3120 pixels. More than 100 of them in pure white
            // count as the word, and one such frame is enough.
            for (int y = 150; y < 176; ++y)
                for (int x = 260; x < 380; ++x) white += frame.GetPixel(x, y) == 0xFFFFFF;
            saidPaused |= white > 100;
        }
        if (form->PassNumber() >= 20) form->loop.running = false;
    });
    RunUntilLoopEnds();
    EXPECT_TRUE(saidPaused) << "\"PAUSED\" in white over the standing frame";
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(PlayerLoopTest, TheHelpStandsTheMatchUntilF1AndKeepsAPauseOfItsOwn) {
    StartMatch();
    StopAfterPass(3);
    RunUntilLoopEnds();
    form->loop.running = true;  // as in play: the keys act on a match in play
    const auto help = gfx::LoadSurface(test::AssetDir() / "controls.bmp", 1, 1);
    // Each row is a key and what must hold after it. The rows build on each other: the fourth
    // opens the help over the pause the third began, so the fifth closes the help and leaves the
    // match standing. Adding or moving a row changes what the later ones start from.
    const struct {
        int16_t key;
        bool paused, help;
    } steps[] = {
        {kKeyF1, true, true},  {kKeyF1, false, false},  // the help's own pause ends with it
        {kKeyP, true, false},  {kKeyF1, true, true},    // over a pause of the player's
        {kKeyF1, true, false}, {kKeyP, false, false},   //
        {kKeyF1, true, true},  {kKeyP, false, false},   // P ends the pause and the help
    };
    int step = 0;
    for (const auto& s : steps) {
        form->KeyDown(s.key);
        EXPECT_EQ(form->Paused(), s.paused) << "step " << step;
        EXPECT_EQ(form->HelpShown(), s.help) << "step " << step;
        ++step;
    }
    // The last row left neither pause nor help, so this press opens the help again, now to look at
    // its picture.
    form->KeyDown(kKeyF1);
    display.SetFlipObserver({});
    form->loop.running = true;
    int helpPixels = 0;
    display.SetFlipObserver([&](const platform::Surface& frame) {
        // Every ninth pixel each way gives 24 rows of 40, 960 samples, of which more than 900 must
        // match. Black pixels of the picture do not count, since a dark battlefield could match
        // them by chance. The picture's corner is at 130, 57 of the frame.
        for (int y = 20; y < 230; y += 9)
            for (int x = 10; x < 370; x += 9)
                helpPixels += help->GetPixel(x, y) != 0 &&
                              frame.GetPixel(130 + x, 57 + y) == help->GetPixel(x, y);
        form->loop.running = false;
    });
    // The handler is called directly and has to show a frame before it returns; without a flip the
    // count stays 0 and the check below fails.
    form->TMR_Timer();
    EXPECT_GT(helpPixels, 900) << "the controls' picture over the battlefield";
}

TEST_F(PlayerLoopTest, LosingTheFocusStandsAMatchInPlayOnlyAndComingBackLeavesItStanding) {
    form->FocusLost();
    EXPECT_FALSE(form->Paused()) << "before the match";
    StartMatch();
    StopAfterPass(3);
    RunUntilLoopEnds();
    form->FocusLost();
    EXPECT_FALSE(form->Paused()) << "the loop has stopped: no match in play";
    // Set by hand to stand for a match in play, without playing any more passes.
    form->loop.running = true;
    form->FocusLost();
    EXPECT_TRUE(form->Paused());
    // Losing the focus sets the pause and does not toggle it as P does: a second loss must not set
    // the match going.
    form->FocusLost();
    EXPECT_TRUE(form->Paused()) << "still";
    form->KeyDown(kKeyP);
    EXPECT_FALSE(form->Paused()) << "P, and only P, goes on";
}

TEST_F(PlayerLoopTest, EscWhileStandingStillStopsTheMatchAndClosesTheGame) {
    At(5, Type::Key, kKeyP);
    int pausedFlips = 0;
    pump.SetPumpHook([&] {
        if (form->Paused() && ++pausedFlips == 3) {
            // Both the key down and the key press are sent, as for a key really struck.
            form->KeyDown(platform::kKeyEscape);
            form->KeyPress(platform::kKeyEscape);
        }
    });
    StartMatch();
    RunUntilLoopEnds();
    // The rounds are bounded, so a game that never closes fails the check below instead of hanging
    // the test.
    for (int i = 0; i < 200 && !form->Unloaded(); ++i) {
        pump.WaitForEvents();
        pump.DoEvents();
    }
    EXPECT_TRUE(form->Unloaded()) << "the clock ran again and closed the game";
}

// A match of three seconds that runs to its own end, with each result it reports kept in
// `results`.
class PlayAgainTest : public PlayerLoopTest {
  protected:
    PlayAgainTest() {
        form->SetMatchSeconds(3);
        form->playerLoop.matchFinished = [this](const MatchResult& r) { results.push_back(r); };
    }
    /// Idles on the end screen as the program does, for `ticks` rounds.
    void Idle(int ticks) {
        for (int i = 0; i < ticks && !form->Unloaded(); ++i) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    }
    std::vector<MatchResult> results;
};

TEST_F(PlayAgainTest, TheEndPictureOffersAnotherMatchAndSpaceStartsItFresh) {
    StartMatch();
    RunUntilLoopEnds();
    ASSERT_TRUE(form->EndShown());
    EXPECT_EQ(form->match.State().clockMinutes, 0);
    EXPECT_EQ(form->match.State().clockSeconds, 4) << "three seconds, then the end at 0:04";
    ASSERT_EQ(results.size(), 1u) << "the finished match goes to the history";
    EXPECT_EQ(results[0].outcome,
              form->match.State().module.PlayerScore > form->match.State().module.EnemyScore
                  ? Outcome::Victory
                  : Outcome::Defeat)
        << "against the computer a tie is a defeat";
    const auto again = gfx::LoadSurface(test::AssetDir() / "again.bmp", 1, 1);
    int shown = 0;
    // Every third pixel gives 8 rows of 67, 536 samples. The loop has ended and flips nothing more
    // for an observer, so the back buffer is read instead.
    for (int y = 0; y < 22; y += 3)
        for (int x = 0; x < 200; x += 3)
            shown += again->GetPixel(x, y) != 0 &&
                     display.BackBuffer().GetPixel(220 + x, 272 + y) == again->GetPixel(x, y);
    EXPECT_GT(shown, 300) << "the keys to play again under the end picture";

    // Some of the first match's state, to see it go.
    form->match.Arrange().module.PlayerScore = 120;
    form->match.Arrange().playerKills = 3;
    form->controls.selection = {0, 1, 2};
    // Copies of the positions, to compare after the new match has laid out its own.
    std::vector<std::pair<float, float>> firstPads;
    for (const world::BaseRecord& b : form->match.State().module.Bases)
        firstPads.push_back({b.X, b.Y});
    const int64_t lastPass = form->PassNumber();
    const size_t songStarts = music.Starts().size();
    Idle(10);
    // The new match is set up within this call: the checks below read its state before any event
    // is pumped.
    form->KeyPress(platform::kKeySpace);
    EXPECT_FALSE(form->EndShown());
    EXPECT_EQ(form->match.State().module.PlayerScore, 0);
    EXPECT_EQ(form->match.State().module.EnemyScore, 0);
    EXPECT_EQ(form->match.State().playerKills, 0);
    EXPECT_EQ(form->match.State().enemyLosses, 0);
    EXPECT_EQ(form->match.State().clockMinutes, 0);
    EXPECT_EQ(form->match.State().clockSeconds, 0);
    EXPECT_EQ(form->controls.selection, std::vector<int16_t>{0});
    EXPECT_EQ(form->camera.ScrollX, 0);
    std::vector<std::pair<float, float>> newPads;
    for (const world::BaseRecord& b : form->match.State().module.Bases) {
        newPads.push_back({b.X, b.Y});
        EXPECT_EQ(b.Owner, world::kNeutral);
    }
    // One base in another place is enough to make the lists differ.
    EXPECT_NE(newPads, firstPads) << "new pads at random";
    for (int16_t i = 0; i <= 5; ++i) EXPECT_TRUE(form->match.State().module.PlayerRobots(i).Alive);

    std::string firstPass;
    // Keeps the first flip only; the second match then plays to its end without overwriting it.
    display.SetFlipObserver([&](const platform::Surface&) {
        if (firstPass.empty()) firstPass = headless::DescribeState(*form).dump();
    });
    RunUntilLoopEnds();
    const nlohmann::json start = nlohmann::json::parse(firstPass);
    EXPECT_EQ(start["pass"], lastPass + 1) << "the passes count on";
    // The robots at their corners: the player's stand, the enemy's have taken a first step.
    EXPECT_EQ(start["PlayerRobots"][0]["X"], 180);
    EXPECT_NEAR(start["EnemyRobots"][0]["X"].get<double>(), 2280, 2);
    EXPECT_NEAR(start["EnemyRobots"][0]["Y"].get<double>(), 2280, 2);
    EXPECT_TRUE(form->EndShown()) << "the second match ended too";
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(music.Starts().size(), songStarts) << "the song went on, not started again";
    form->KeyPress(platform::kKeyEscape);
    Idle(200);
    EXPECT_TRUE(form->Unloaded()) << "Esc still quits";
}

TEST_F(PlayAgainTest, WithoutThePlayersLoopSpaceOnTheEndPictureAndPDoNothing) {
    // Undoes what the fixture's base turned on. The matchFinished callback stays set, so empty
    // results show that it was not called.
    form->playerLoop.on = false;
    At(2, Type::Key, kKeyP);
    StartMatch();
    RunUntilLoopEnds();
    EXPECT_FALSE(form->Paused());
    EXPECT_FALSE(form->EndShown());
    EXPECT_TRUE(results.empty()) << "no history";
    const int64_t lastPass = form->PassNumber();
    form->KeyPress(platform::kKeySpace);
    Idle(5);
    EXPECT_TRUE(form->LoopFinished()) << "no new match";
    EXPECT_EQ(form->PassNumber(), lastPass);
}

TEST(PlayerLoopTitleTest, TheTitleShowsTheRecordLine) {
    const auto whiteOnRecordRow = [](const platform::Surface& frame) {
        int white = 0;
        // 20 rows of 340 pixels, where the title has its record line.
        for (int y = 458; y < 478; ++y)
            for (int x = 150; x < 490; ++x) white += frame.GetPixel(x, y) == 0xFFFFFF;
        return white;
    };
    for (const std::string line : {"", "Record: 3 matches, 1 victory, best score 840"}) {
        Game game;
        game.form->playerLoop.recordLine = line;
        // Below any real count: if no frame is shown, both checks fail rather than pass on a zero.
        int white = -1;
        // Set before StartMatch, unlike in the tests above, to catch the frames shown during it.
        // Each flip overwrites the count, so the last frame decides.
        game.display.SetFlipObserver(
            [&](const platform::Surface& f) { white = whiteOnRecordRow(f); });
        game.StartMatch();
        if (line.empty())
            EXPECT_EQ(white, 0) << "no record before the first match";
        else
            EXPECT_GT(white, 60) << line;
    }
}

}  // namespace
}  // namespace salvo
