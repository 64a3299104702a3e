// A match of two players: red's robots obey their player as blue's obey theirs, each player
// sees the match from their own side, and a tie is a draw for both.
#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "game_fixture.h"
#include "gfx/load_surface.h"
#include "replay/state_json.h"
#include "unit_fixture.h"

namespace salvo {
namespace {

using Type = platform::Notification::Type;

/// Red's start points, robot by robot.
constexpr float kRedStart[6][2] = {{2280, 2280}, {2150, 2150}, {1990, 1990},
                                   {1990, 2280}, {2150, 1990}, {2280, 2150}};

// ---- the robots ------------------------------------------------------------------------

class VersusUnits : public test::UnitFixture {};

TEST_F(VersusUnits, RedPlayersRobotsRunNoErrandsWhereTheComputersDo) {
    // A neutral pad near red, a blue pad further off, and blue in the lead: the computer's
    // robot sets off for a pad at once and goes for blue's while blue leads.
    module.Bases(1) = {1700, 1700, world::kNeutral};
    module.Bases(2) = {900, 900, world::kPlayerOwned};
    module.PlayerLeads = true;
    ParkOthers();
    struct Case {
        const char* name;
        std::function<units::RobotUnit&()> make;
        bool runsErrands;
    };
    const Case cases[] = {
        {"the computer's", [this]() -> units::RobotUnit& { return AddEnemy(0, 2280, 2280); }, true},
        {"a player's", [this]() -> units::RobotUnit& { return AddRedPlayer(0, 2280, 2280); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.EnemyRobots(0) = RobotRecord{};
        units::RobotUnit& robot = c.make();
        ParkOthers();
        for (int pass = 0; pass < 120; ++pass) Pass();
        const RobotRecord& r = module.EnemyRobots(0);
        if (c.runsErrands) {
            EXPECT_NE(r.X, 2280);
            EXPECT_EQ(r.OrderX, 900 + 60) << "blue's pad while blue leads";
        } else {
            EXPECT_EQ(r.X, 2280);
            EXPECT_EQ(r.Y, 2280);
            EXPECT_EQ(r.OrderX, 0);
            EXPECT_EQ(r.OrderY, 0);
            EXPECT_FALSE(robot.Body().moving);
            EXPECT_EQ(robot.GetTurn(), 21) << "facing into the world from its corner";
        }
    }
}

TEST_F(VersusUnits, RedPlayersRobotHoldsAndFiresInRangeThenWalksOn) {
    // Blue's robot 5: the last one looked at, so nothing after it puts the order back.
    units::clsRobot& red = AddRedPlayer(0, 1500, 1500, 2);
    AddPlayer(5, 1500, 1900);  // 400 away: out of range
    ParkOthers();
    RobotRecord& r = module.EnemyRobots(0);
    r.OrderX = 1500 - 300;  // sent towards blue's corner, up and left
    r.OrderY = 1500 - 300;
    red.SetDestination(1200, 1200);
    clock.Advance(16);
    red.UpdateAI();
    EXPECT_EQ(r.OrderX, 1200) << "nothing in range: the order stands";
    EXPECT_TRUE(sounds.empty());

    module.PlayerRobots(5).Y = 1700;  // 200 away
    clock.Advance(200);
    red.UpdateAI();
    EXPECT_EQ(r.OrderX, red.Body().posX) << "it holds where it stands";
    EXPECT_EQ(r.SavedOrderX, 1200);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], 7) << "red's heavy gun";
    EXPECT_TRUE(r.Bullets.back().Alive2) << "its one gun has fired";

    module.PlayerRobots(5).Y = 3000;  // gone
    clock.Advance(16);
    red.UpdateAI();
    EXPECT_EQ(r.OrderX, 1200) << "the order it was given comes back";
    EXPECT_EQ(r.OrderY, 1200);
}

TEST_F(VersusUnits, RedPlayersRobotComesBackAtItsCornerAndStands) {
    module.Bases(3) = {1700, 1700, world::kPlayerOwned};
    module.EnemyTargetBase = 3;  // what the computer's robot would be sent to
    module.PlayerLeads = true;
    units::clsRobot& red = AddRedPlayer(0, 1200, 1300);
    ParkOthers();
    module.EnemyRobots(0).Alive = false;
    int burns = 0;
    while (!module.EnemyRobots(0).Alive && burns < 40) {
        red.Burn(0);
        ++burns;
    }
    ASSERT_TRUE(module.EnemyRobots(0).Alive) << "the wreck burns out and the robot is back";
    EXPECT_EQ(module.EnemyRobots(0).X, 2380);
    EXPECT_EQ(module.EnemyRobots(0).Y, 2380);
    EXPECT_EQ(red.GetTurn(), 21);
    for (int pass = 0; pass < 120; ++pass) Pass();
    EXPECT_EQ(module.EnemyRobots(0).X, 2380) << "it stands at its corner until sent";
    EXPECT_EQ(module.EnemyRobots(0).Y, 2380);
    EXPECT_FALSE(red.Body().moving);
}

// ---- the match ---------------------------------------------------------------------------

/// A game seen from `side`, in a match of two players unless `side` is empty.
struct Game : test::HeadlessGame {
    explicit Game(std::optional<Side> versus) {
        if (versus) form->SetVersus(*versus);
    }
    Match& match() { return form->match; }
    Module1& module() { return form->match.Arrange().module; }
    /// Runs the match to the end of pass `last`.
    void RunTo(int64_t last) {
        StopAfterPass(static_cast<int32_t>(last));
        RunUntilLoopEnds();
    }
};

bool AtRedStart(const Module1& m, int i) {
    return m.EnemyRobots(i).X == kRedStart[i][0] && m.EnemyRobots(i).Y == kRedStart[i][1];
}

TEST(VersusMatch, RedObeysItsPlayerAndRunsNoErrandsEvenWhileBlueLeads) {
    Game game(Side::Enemy);
    game.StartMatch();
    game.module().PlayerScore = 100;  // blue leads from the first second on
    bool ordered = false;
    game.pump.SetPumpHook([&] {
        if (game.form->PassNumber() != 200 || ordered) return;
        // Three seconds of blue's lead: red has stood still.
        EXPECT_TRUE(game.module().PlayerLeads);
        for (int i = 0; i <= 5; ++i) EXPECT_TRUE(AtRedStart(game.module(), i)) << i;
        EXPECT_NE(game.match().Apply(Order{Side::Enemy, {0, 3}, 1800, 1900}).acknowledgement, "");
        ordered = true;
    });
    game.RunTo(800);  // more than 8 s at 80 pixels a second: every leg ends
    ASSERT_TRUE(ordered);
    const Module1& m = game.module();
    // The two sent to one point give way to each other there; both came 400 pixels and more.
    for (int i : {0, 3}) {
        EXPECT_EQ(m.EnemyRobots(i).OrderX, 1800) << i;
        EXPECT_LT(std::hypot(m.EnemyRobots(i).X - 1800, m.EnemyRobots(i).Y - 1900), 120) << i;
    }
    for (int i : {1, 2, 4, 5}) EXPECT_TRUE(AtRedStart(m, i)) << i;
    EXPECT_EQ(m.EnemyTargetBase, 0) << "nobody looks for blue's pads";
}

TEST(VersusMatch, AnOrderForTheComputersRobotsChangesNothing) {
    // Two matches from one seed; one of them is told to send the computer's robots away.
    Game told(std::nullopt), untold(std::nullopt);
    for (Game* g : {&told, &untold}) {
        g->StartMatch();
        g->StopAfterPass(300);
    }
    told.pump.SetPumpHook([&] {
        if (told.form->PassNumber() == 5) {
            EXPECT_THROW(told.match().Apply(Order{Side::Enemy, {0, 1, 2, 3, 4, 5}, 100, 100}),
                         std::invalid_argument);
        }
    });
    told.RunUntilLoopEnds();
    untold.RunUntilLoopEnds();
    EXPECT_EQ(headless::DescribeState(*told.form), headless::DescribeState(*untold.form));
}

TEST(VersusMatch, RedsCapturedPadScoresAsAnyPad) {
    Game game(Side::Enemy);
    game.StartMatch();
    Module1& m = game.module();
    // One pad on the way of red robot 0, the others out of everyone's way.
    m.Bases(1) = {2200, 2100, world::kNeutral};
    for (int k = 2; k <= 5; ++k) m.Bases(k) = {130.0f * k, 2300, world::kNeutral};
    game.pump.SetPumpHook([&] {
        if (game.form->PassNumber() == 1) game.match().Apply(Order{Side::Enemy, {0}, 2300, 2100});
    });
    game.StopAfterPass(700);  // past the first ten seconds
    game.RunUntilLoopEnds();
    EXPECT_EQ(m.Bases(1).Owner, world::kEnemyOwned);
    EXPECT_EQ(m.EnemyScore, 4) << "one pad scores 4 every ten seconds";
    EXPECT_EQ(m.PlayerScore, 0);
    EXPECT_GE(game.form->match.State().clockSeconds, 10);
    EXPECT_LT(game.form->match.State().clockSeconds, 20) << "one scoring tick so far";
}

/// Sample points of the rectangle [x0, x1) x [y0, y1) of the picture `file`, drawn at
/// (x, y) on the screen, that the screen does not show; transparent points are not looked at.
int Mismatches(const platform::Surface& screen, const char* file, int x, int y, int x0, int y0,
               int x1, int y1) {
    const auto picture = gfx::LoadSurface(test::AssetDir() / file, 1, 1);
    int mismatches = 0;
    for (int py = y0; py < y1; py += 7)
        for (int px = x0; px < x1; px += 7) {
            const uint32_t pixel = picture->GetPixel(px, py);
            if (pixel != 0 && screen.GetPixel(x + px, y + py) != pixel) ++mismatches;
        }
    return mismatches;
}

TEST(VersusMatch, EachPlayerSeesTheEndFromTheirSideAndATieIsADrawForBoth) {
    struct Case {
        const char* name;
        std::optional<Side> versus;
        int16_t blue, red;
        const char* picture;
        MatchResult result;  ///< as the player who sees it
    };
    const Case cases[] = {
        {"a tie against the computer", std::nullopt, 40, 40, "lose.bmp", {Outcome::Defeat, 40, 40}},
        {"a tie, blue's view", Side::Player, 40, 40, "draw.bmp", {Outcome::Draw, 40, 40}},
        {"a tie, red's view", Side::Enemy, 40, 40, "draw.bmp", {Outcome::Draw, 40, 40}},
        {"red wins, red's view", Side::Enemy, 12, 60, "win.bmp", {Outcome::Victory, 60, 12}},
        {"red wins, blue's view", Side::Player, 12, 60, "lose.bmp", {Outcome::Defeat, 12, 60}},
        {"blue wins, red's view", Side::Enemy, 60, 12, "lose.bmp", {Outcome::Defeat, 12, 60}},
        {"blue wins against the computer",
         std::nullopt,
         60,
         12,
         "win.bmp",
         {Outcome::Victory, 60, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.versus);
        game.form->playerLoop.on = true;
        std::optional<MatchResult> told;
        game.form->playerLoop.matchFinished = [&](const MatchResult& r) { told = r; };
        game.StartMatch();
        game.form->controls.mouseX = game.form->controls.mouseY = 0;  // away from the picture
        game.match().Arrange().clockMinutes = 10;                     // the next second reads 10:01
        game.module().PlayerScore = c.blue;
        game.module().EnemyScore = c.red;
        game.RunUntilLoopEnds();
        ASSERT_TRUE(game.form->EndShown());
        EXPECT_EQ(Mismatches(game.display.BackBuffer(), c.picture, 220, 170, 0, 0, 200, 100), 0);
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->outcome, c.result.outcome) << "the history's result";
        EXPECT_EQ(told->score, c.result.score) << "the player's own score first";
        EXPECT_EQ(told->enemyScore, c.result.enemyScore);
    }
}

TEST(VersusMatch, EachPlayersStatusBarNamesTheirForceAndShowsTheirFiguresFirst) {
    // Blue's view of blue 345 : red 12 and red's view of red 345 : blue 12 write the same
    // figures in the same places; only the bar's headings differ.
    Game blue(Side::Player), red(Side::Enemy);
    for (Game* g : {&blue, &red}) g->StartMatch();
    blue.module().PlayerScore = red.module().EnemyScore = 345;
    blue.module().EnemyScore = red.module().PlayerScore = 12;
    blue.match().Arrange().playerKills = red.match().Arrange().enemyKills = 7;
    blue.match().Arrange().playerLosses = red.match().Arrange().enemyLosses = 2;
    for (Game* g : {&blue, &red}) {
        g->form->controls.mouseX = g->form->controls.mouseY = 0;
        g->StopAfterPass(0);
        g->RunUntilLoopEnds();
    }
    const platform::Surface& b = blue.display.BackBuffer();
    const platform::Surface& r = red.display.BackBuffer();
    auto sameBox = [&](int x0, int y0, int x1, int y1) {
        int differ = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) differ += b.GetPixel(x, y) != r.GetPixel(x, y);
        return differ;
    };
    EXPECT_EQ(sameBox(215, 429, 275, 478), 0) << "the player's own score, kills and losses";
    EXPECT_EQ(sameBox(567, 429, 627, 478), 0) << "the other side's";
    EXPECT_EQ(sameBox(318, 446, 376, 468), 0) << "the clock";
    // The figures are written: the left box differs from the right one.
    int leftRight = 0;
    for (int y = 429; y < 478; ++y)
        for (int x = 0; x < 60; ++x) leftRight += b.GetPixel(215 + x, y) != b.GetPixel(567 + x, y);
    EXPECT_GT(leftRight, 20);
    // The headings are each bar's own: the strip under the robots' last row, both ends.
    for (const auto& [x0, x1] : {std::pair{100, 262}, std::pair{490, 640}}) {
        EXPECT_EQ(Mismatches(b, "barra.bmp", 0, 365, x0, 39, x1, 59), 0);
        EXPECT_EQ(Mismatches(r, "barra2.bmp", 0, 365, x0, 39, x1, 59), 0);
        EXPECT_GT(Mismatches(r, "barra.bmp", 0, 365, x0, 39, x1, 59), 10);
    }
}

TEST(VersusMatch, RedsPlayerSelectsAndOrdersRedRobotsFromRedsCorner) {
    Game game(Side::Enemy);
    game.StartMatch();
    Form1& f = *game.form;
    EXPECT_EQ(f.LocalSide(), Side::Enemy);
    EXPECT_EQ(f.camera.ScrollX, 1850);
    EXPECT_EQ(f.camera.ScrollY, 1900);
    // Red robot 5 stands at (2280, 2150); its hit box reaches 72 pixels up from its feet.
    const float sx = 2280 - 1850, sy = 2150 - 30 - 1900;
    f.MouseDown(platform::kLeftButton, 0, sx, sy);
    f.MouseUp(platform::kLeftButton, 0, sx, sy);
    EXPECT_EQ(f.controls.SelectedUnit, 5);
    f.MouseMove(0, 0, 100, 120);
    f.MouseDown(platform::kRightButton, 0, 100, 120);
    f.MouseUp(platform::kRightButton, 0, 100, 120);
    const Module1& m = game.module();
    EXPECT_EQ(m.EnemyRobots(5).OrderX, 1850 + 100);
    EXPECT_EQ(m.EnemyRobots(5).OrderY, 1900 + 120);
    EXPECT_NE(f.message.messageText, "");
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(m.PlayerRobots(i).OrderX, 0) << "blue's robots stay";

    // Blue's player, looking at the same place, cannot pick red's robot.
    Game blue(Side::Player);
    blue.StartMatch();
    EXPECT_EQ(blue.form->camera.ScrollX, 0);
    EXPECT_EQ(blue.form->camera.ScrollY, 0);
    blue.form->camera.ScrollX = 1850;
    blue.form->camera.ScrollY = 1900;
    blue.form->MouseDown(platform::kLeftButton, 0, sx, sy);
    blue.form->MouseUp(platform::kLeftButton, 0, sx, sy);
    EXPECT_EQ(blue.form->controls.SelectedUnit, -1);
}

TEST(VersusMatch, TheNextMatchKeepsTheSidesAndRedsCorner) {
    Game game(Side::Enemy);
    game.form->playerLoop.on = true;
    game.StartMatch();
    game.form->camera.ScrollX = game.form->camera.ScrollY = 500;
    game.match().Arrange().clockMinutes = 10;
    game.RunUntilLoopEnds();
    ASSERT_TRUE(game.form->EndShown());
    game.form->KeyPress(platform::kKeySpace);
    EXPECT_EQ(game.form->camera.ScrollX, 1850);
    EXPECT_EQ(game.form->camera.ScrollY, 1900);
    game.module().PlayerScore = 100;
    game.RunTo(game.form->PassNumber() + 150);
    for (int i = 0; i <= 5; ++i) EXPECT_TRUE(AtRedStart(game.module(), i)) << "no errands: " << i;
}

}  // namespace
}  // namespace salvo
