// A whole ten-minute match played headless by a simple scripted commander.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "game_fixture.h"

namespace salvo {
namespace {

class MatchScenario : public test::GameFixture {
  protected:
    /// Brings world point (x, y) into view and returns its screen point, as a player would
    /// by scrolling there.
    std::pair<float, float> LookAt(float x, float y) {
        world::Camera& m = form->camera;
        auto snap = [](float v, float offset, float max) {
            return static_cast<int16_t>(std::clamp(std::floor((v - offset) / 50) * 50, 0.0f, max));
        };
        m.ScrollX = snap(x, 320, 1950);
        m.ScrollY = snap(y, 180, 2100);
        return {x - m.ScrollX, y - m.ScrollY};
    }
    /// A left click on robot i, then a right click on world point (x, y), through the window's
    /// own mouse notifications.
    void Order(int16_t i, int16_t x, int16_t y) {
        float ux = 0, uy = 0;
        form->match.State().squads.PlayerUnits(i)->GetPosition(ux, uy);
        const auto [rx, ry] = LookAt(ux, uy - 30);  // the hit box reaches 72 pixels up
        form->MouseDown(platform::kLeftButton, 0, rx, ry);
        form->MouseUp(platform::kLeftButton, 0, rx, ry);
        form->Click();
        const auto [tx, ty] = LookAt(x, y);
        form->MouseMove(0, 0, tx, ty);
        form->MouseDown(platform::kRightButton, 0, tx, ty);
        form->MouseUp(platform::kRightButton, 0, tx, ty);
        form->Click();
    }
    /// Sends every robot that is far from it to the point the first enemy robot with an errand
    /// is walking to or holding: enemy robots hold their bases, so that is where the fights
    /// are. A click that selects another robot standing over the one meant sends that one, as
    /// for a player.
    void SendIdleRobotsToTheEnemy() {
        Module1& m = form->match.Arrange().module;
        const RobotRecord* errand = nullptr;
        for (const RobotRecord& enemy : m.EnemyRobots)
            if (!errand && enemy.Alive && enemy.OrderX > 0 && enemy.OrderY > 0) errand = &enemy;
        if (!errand) return;
        const RobotRecord& target = *errand;
        for (int16_t i = 0; i <= 5; ++i) {
            const units::RobotBody& b = form->match.State().squads.PlayerUnits(i)->Body();
            const bool far = std::hypot(b.posX - target.OrderX, b.posY - target.OrderY) > 300;
            // Points 80 pixels apart, so that the robots do not jostle for one.
            if (far && m.PlayerRobots(i).Alive)
                Order(i, static_cast<int16_t>(target.OrderX - 80 + 80 * (i % 3)),
                      static_cast<int16_t>(target.OrderY - 40 + 80 * (i / 3)));
        }
    }
};

TEST_F(MatchScenario, FightsDeathsRespawnsAndTheEndPicture) {
    StartMatch();
    Module1& m = form->match.Arrange().module;
    pump.SetPumpHook([&] {
        if (form->PassNumber() % 600 == 0) SendIdleRobotsToTheEnemy();
        if (getenv("SCEN_DEBUG") && form->PassNumber() % 1200 == 0) {
            std::printf("%lld E0 order (%.0f,%.0f) ", (long long)form->PassNumber(),
                        m.EnemyRobots(0).OrderX, m.EnemyRobots(0).OrderY);
            for (int i = 0; i < 6; ++i)
                std::printf("P%d(%.0f,%.0f,%d) ", i, m.PlayerRobots(i).X, m.PlayerRobots(i).Y,
                            form->match.State().squads.PlayerUnits(i)->Body().moving);
            for (int i = 0; i < 6; ++i)
                std::printf("E%d(%.0f,%.0f) ", i, m.EnemyRobots(i).X, m.EnemyRobots(i).Y);
            std::printf("\n");
        }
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
        if (!form->loop.running) endPixel = frame.GetPixel(320, 220);
    });
    RunUntilLoopEnds();

    EXPECT_EQ(form->match.State().clockMinutes, 10);
    EXPECT_EQ(form->match.State().clockSeconds, 1);
    EXPECT_GT(form->match.State().playerKills, 0);
    EXPECT_GT(form->match.State().enemyKills, 0);
    EXPECT_EQ(form->match.State().playerKills, form->match.State().enemyLosses);
    EXPECT_EQ(form->match.State().enemyKills, form->match.State().playerLosses);
    EXPECT_GT(respawns, 0);
    EXPECT_GT(ownerChanges, 5) << "bases change hands";
    EXPECT_TRUE(scoresGrowByTheTable);
    const platform::Surface& picture =
        m.PlayerScore > m.EnemyScore ? *form->pictures.surfWin : *form->pictures.surfLose;
    EXPECT_EQ(endPixel, picture.GetPixel(100, 50)) << "the end picture at (220, 170)";
    std::printf("final score %d : %d, player kills %d, enemy kills %d, passes %lld\n",
                m.PlayerScore, m.EnemyScore, form->match.State().playerKills,
                form->match.State().enemyKills, static_cast<long long>(form->PassNumber() + 1));
}

}  // namespace
}  // namespace salvo
