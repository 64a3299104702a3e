// A whole ten-minute match played headless by a simple scripted commander.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "game_fixture.h"

namespace salvo {
namespace {

class MatchScenario : public test::GameFixture {
  protected:
    /// The order a right click gives: a leg to the point, the facing, the order point.
    void Order(int16_t i, int16_t x, int16_t y) {
        Module1& m = form->module;
        units::clsRobot& robot = *m.PlayerUnits(i);
        float ux = 0, uy = 0;
        robot.GetPosition(ux, uy);
        robot.SetDestination(x, y);
        robot.Getdir(ux, uy, x, y);
        robot.Turn(m.TurnDir);
        m.PlayerRobots(i).OrderX = x;
        m.PlayerRobots(i).OrderY = y;
    }
    /// Sends every robot standing idle to the point enemy robot 0 is walking to or holding:
    /// enemy robots hold their bases, so that is where the fights are.
    void SendIdleRobotsToTheEnemy() {
        Module1& m = form->module;
        const units::RobotRecord& target = m.EnemyRobots(0);
        if (target.OrderX < 0) return;  // burning
        for (int16_t i = 0; i <= 5; ++i) {
            if (!m.PlayerUnits(i)->Body().moving && m.PlayerRobots(i).Alive)
                Order(i, static_cast<int16_t>(target.OrderX + 30 * (i % 3)),
                      static_cast<int16_t>(target.OrderY + 30 * (i / 3)));
        }
    }
};

TEST_F(MatchScenario, FightsDeathsRespawnsAndTheEndPicture) {
    StartMatch();
    Module1& m = form->module;
    pump.SetPumpHook([&] {
        if (form->PassNumber() % 600 == 0) SendIdleRobotsToTheEnemy();
    });

    constexpr std::array<int, 6> kPoints = {0, 4, 12, 24, 40, 60};
    int16_t lastPlayerScore = 0, lastEnemyScore = 0;
    bool scoresGrowByTheTable = true;
    std::array<bool, 12> wasDown{};
    int respawns = 0, ownerChanges = 0;
    std::array<uint8_t, 5> owners{};
    uint32_t endPixel = 0;
    display.SetFlipObserver([&](const platform::Surface& frame) {
        auto grewBy = [&](int16_t now, int16_t before) {
            return std::find(kPoints.begin(), kPoints.end(), now - before) != kPoints.end();
        };
        scoresGrowByTheTable = scoresGrowByTheTable && grewBy(m.PlayerScore, lastPlayerScore) &&
                               grewBy(m.EnemyScore, lastEnemyScore);
        lastPlayerScore = m.PlayerScore;
        lastEnemyScore = m.EnemyScore;
        for (int i = 0; i < 12; ++i) {
            const bool alive = i < 6 ? m.PlayerRobots(i).Alive : m.EnemyRobots(i - 6).Alive;
            if (wasDown[static_cast<size_t>(i)] && alive) ++respawns;
            wasDown[static_cast<size_t>(i)] = !alive;
        }
        for (int k = 1; k <= 5; ++k) {
            if (m.Bases(k).Owner != owners[static_cast<size_t>(k - 1)]) ++ownerChanges;
            owners[static_cast<size_t>(k - 1)] = m.Bases(k).Owner;
        }
        if (!form->running) endPixel = frame.GetPixel(320, 220);
    });
    RunUntilLoopEnds();

    EXPECT_EQ(form->clockMinutes, 10);
    EXPECT_EQ(form->clockSeconds, 1);
    EXPECT_GT(form->playerKills, 0);
    EXPECT_GT(form->enemyKills, 0);
    EXPECT_EQ(form->playerKills, form->enemyLosses);
    EXPECT_EQ(form->enemyKills, form->playerLosses);
    EXPECT_GT(respawns, 0);
    EXPECT_GT(ownerChanges, 5) << "bases change hands";
    EXPECT_TRUE(scoresGrowByTheTable);
    const platform::Surface& picture =
        m.PlayerScore > m.EnemyScore ? *form->pictures.surfWin : *form->pictures.surfLose;
    EXPECT_EQ(endPixel, picture.GetPixel(100, 50)) << "the end picture at (220, 170)";
    std::printf("final score %d : %d, player kills %d, enemy kills %d, passes %lld\n",
                m.PlayerScore, m.EnemyScore, form->playerKills, form->enemyKills,
                static_cast<long long>(form->PassNumber() + 1));
}

}  // namespace
}  // namespace salvo
