// A match of two players: red's robots obey their player as blue's obey theirs.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace salvo
