// A robot at the world's top-left corner, far from every enemy, in a whole headless match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game_fixture.h"

namespace salvo {
namespace {

class Corner : public test::GameFixture {};

TEST_F(Corner, ARobotThereWithNoEnemyNearTakesNoDamage) {
    StartMatch();
    Module1& m = form->match.Arrange().module;
    // At the start the camera shows the top-left corner: screen and world points coincide.
    pump.SetPumpHook([&] {
        if (form->PassNumber() != 1) return;
        float x = 0, y = 0;
        form->match.State().squads.PlayerUnits(0)->GetPosition(x, y);
        const float boxY = y - 30;  // inside the robot's selection box, which reaches up
        form->MouseDown(platform::kLeftButton, 0, x, boxY);
        form->MouseUp(platform::kLeftButton, 0, x, boxY);
        form->Click();
        form->MouseMove(0, 0, 61, 59);
        form->MouseDown(platform::kRightButton, 0, 61, 59);
        form->MouseUp(platform::kRightButton, 0, 61, 59);
        form->Click();
    });
    double nearestEnemy = 1e9;
    float worstDamage = 0;
    bool arrived = false;
    display.SetFlipObserver([&](const platform::Surface&) {
        const RobotRecord& r = m.PlayerRobots(0);
        arrived = arrived || (std::fabs(r.X - 61) < 2 && std::fabs(r.Y - 59) < 2);
        worstDamage = std::max(worstDamage, r.Damage);
        for (const RobotRecord& e : m.EnemyRobots)
            nearestEnemy = std::min(nearestEnemy, std::hypot(double{e.X} - r.X, double{e.Y} - r.Y));
        if (form->PassNumber() >= 600) form->loop.running = false;
    });
    RunUntilLoopEnds();

    EXPECT_TRUE(arrived) << "robot 0 stands at (" << m.PlayerRobots(0).X << ", "
                         << m.PlayerRobots(0).Y << ")";
    EXPECT_GT(nearestEnemy, 1000) << "no enemy came near";
    EXPECT_TRUE(m.PlayerRobots(0).Alive);
    EXPECT_EQ(worstDamage, 0);
    EXPECT_EQ(form->match.State().playerLosses, 0);
}

}  // namespace
}  // namespace salvo
