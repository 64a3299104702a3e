// The robots in the frame loop: start-up, the destruction rule and the wreck's return.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace salvo {
namespace {

class RobotPass : public test::GameFixture {};

TEST_F(RobotPass, MatchStartsWithTwelveRobotsAtTheirStartPoints) {
    StartMatch();
    const Module1& m = form->match.State().module;
    for (int i = 0; i <= 5; ++i) {
        EXPECT_TRUE(m.PlayerRobots(i).Alive);
        EXPECT_TRUE(m.EnemyRobots(i).Alive);
        EXPECT_EQ(m.PlayerRobots(i).Kind, i < 3 ? 1 : 2);
        EXPECT_EQ(m.EnemyRobots(i).Kind, i < 3 ? 1 : 2);
        EXPECT_EQ(m.PlayerRobots(i).Bullets.size(), 1u);
        // Frame sizes show that every Kind was set before the first Init.
        EXPECT_EQ(form->match.State().squads.PlayerUnits(i)->Body().frameW, i < 3 ? 82 : 72);
        EXPECT_EQ(form->match.State().squads.EnemyUnits(i)->Body().frameW, i < 3 ? 82 : 80);
    }
    float x = 0, y = 0;
    form->match.State().squads.PlayerUnits(3)->GetPosition(x, y);
    EXPECT_EQ(x, 180);
    EXPECT_EQ(y, 380);
    EXPECT_EQ(m.EnemyRobots(4).X, 2150);
    EXPECT_EQ(m.EnemyRobots(4).Y, 1990);
}

TEST_F(RobotPass, HealthBelowOneDestroysOnceAndTheWreckComesBack) {
    StartMatch();
    Module1& m = form->match.Arrange().module;
    pump.SetPumpHook([&] {
        if (form->PassNumber() == 1) {
            m.PlayerRobots(0).Damage = 70.4f;  // 0.6 rounds to 1: still in play
            m.EnemyRobots(3).Damage = 70.5f;   // 0.5 rounds to 0: destroyed
        }
    });
    // Enemy 3 stands near (1990, 2280): its minimap dot at (10 + 60, 390 + 69).
    uint32_t dotPixel[4] = {};
    display.SetFlipObserver([&](const platform::Surface& frame) {
        if (form->PassNumber() <= 3) dotPixel[form->PassNumber()] = frame.GetPixel(70, 459);
        if (form->PassNumber() >= 60) form->loop.running = false;
    });
    RunUntilLoopEnds();
    EXPECT_TRUE(m.PlayerRobots(0).Alive);
    EXPECT_EQ(form->match.State().enemyLosses, 1);
    EXPECT_EQ(form->match.State().playerKills, 1);
    EXPECT_EQ(form->match.State().playerLosses, 0);
    EXPECT_EQ(form->match.State().enemyKills, 0);
    EXPECT_EQ(dotPixel[2], dotPixel[1]) << "the dot is still drawn in the pass of destruction";
    EXPECT_NE(dotPixel[3], dotPixel[2]) << "and not in the next";
    // 18 passes of explosion later the wreck is back near the enemy's corner, repaired.
    EXPECT_TRUE(m.EnemyRobots(3).Alive);
    EXPECT_EQ(m.EnemyRobots(3).Damage, 0);
    EXPECT_EQ(m.EnemyExplosionSheet, 1);
}

}  // namespace
}  // namespace salvo
