// The enemy's own decisions: first errands, the base ranking, obstacles and the attack.
#include <gtest/gtest.h>

#include "unit_fixture.h"

namespace salvo::test {
namespace {

// Drives the enemy robots' decisions against a hand-laid map and checks the orders they write into
// the shared `module`. Bases are placed before AddEnemy, and the draw scripted where it matters,
// because AddEnemy itself ranks the bases, gives the first errand and sets the facing. Pass then
// moves the game on for the walking tests. Setting PlayerLeads turns a robot that holds its base
// into an attacker of the player's bases.
class Enemy : public UnitFixture {
  protected:
    /// Bases at increasing distance from (2000, 2000): base 5 nearest, then 4, 3, 2, 1.
    void PlaceBasesByDistance() {
        for (int k = 1; k <= 5; ++k) module.Bases(k) = {2000.0f - 200 * (6 - k), 2000, 0};
    }
};

// With a draw of 0, robots 0 to 2 take the nearest, second and third nearest base, and 3 to 5
// repeat that. A larger c pulls them nearer: robot 2 gets base 3 at c = 1, base 4 at c = 2 and
// base 5 at c = 3.
TEST_F(Enemy, FirstErrandsByIndexAndDraw) {
    // c = Int(u * 3) + 1: u = 0 gives c = 1, u = 0.9 gives c = 3.
    struct Case {
        float u;
        int16_t index;
        int expectedBase;
    };
    const Case cases[] = {
        {0.0f, 0, 5}, {0.0f, 3, 5}, {0.0f, 1, 4}, {0.0f, 4, 4}, {0.0f, 2, 3},
        {0.0f, 5, 3}, {0.5f, 2, 4}, {0.9f, 2, 5}, {0.9f, 1, 5}, {0.9f, 5, 5},
    };
    for (const Case& c : cases) {
        PlaceBasesByDistance();
        random.values = {c.u};
        units::ClsEnRobots& robot = AddEnemy(c.index, 2000, 2000);
        const world::BaseRecord& base = module.Bases(c.expectedBase);
        EXPECT_EQ(module.EnemyRobots(c.index).OrderX, base.X) << c.u << " robot " << c.index;
        EXPECT_EQ(module.EnemyRobots(c.index).OrderY, base.Y);
        EXPECT_TRUE(robot.Body().moving);
        EXPECT_EQ(robot.GetTurn(), 18) << "facing its base, to the left on the same row";
    }
}

TEST_F(Enemy, AnOwnedBaseGivesNoErrandAndNoOtherRankIsTried) {
    PlaceBasesByDistance();
    // Robot 0 with a draw of 0 would pick base 5, the nearest, so this is the one that has to be
    // taken.
    module.Bases(5).Owner = world::kPlayerOwned;
    random.values = {0.0f};
    module.TurnDir = 7;  // left by an earlier robot's Getdir
    units::ClsEnRobots& robot = AddEnemy(0, 2000, 2000);
    EXPECT_EQ(module.EnemyRobots(0).OrderX, 0);
    EXPECT_EQ(module.EnemyRobots(0).OrderY, 0);
    EXPECT_EQ(robot.GetTurn(), 7) << "it takes the facing another robot left";
    EXPECT_TRUE(robot.Body().moving);
}

// The distances from (2000, 2000) are 1000, 1000, 500, 500 and 1500 for bases 1 to 5, which makes
// two ties.
TEST_F(Enemy, EqualDistancesRankTheLowerBaseFirst) {
    module.Bases(1) = {1000, 2000, 0};
    module.Bases(2) = {3000, 2000, 0};  // as far as base 1
    module.Bases(3) = {2000, 1500, 0};
    module.Bases(4) = {2000, 2500, 0};  // as far as base 3, nearer than 1 and 2
    module.Bases(5) = {2000, 500, 0};
    AddEnemy(0, 2000, 2000);
    const uint8_t expected[] = {3, 4, 1, 2, 5};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(module.BaseRanking(k).Base, expected[k - 1]) << k;
}

TEST_F(Enemy, NeverEntersABlockedCell) {
    ParkOthers();
    // A wall of obstacle cells across the way to the base, column 10.
    for (int r = 0; r < 20; ++r) module.MapGrid(10, r) = world::kObstacleCell;
    // All five bases lie beyond the wall, so whichever one is picked, the way leads through column
    // 10.
    for (int k = 1; k <= 5; ++k) module.Bases(k) = {500, 300.0f + 300 * k, 0};
    random.values = {0.0f};
    units::ClsEnRobots& robot = AddEnemy(0, 2000, 1600);
    for (int i = 0; i < 3000; ++i) {
        Pass();
        // Checked at every pass, since a robot that crossed the wall would no longer stand in it
        // at the end.
        ASSERT_NE(module.MapGrid.CellAt(robot.Body().posX, robot.Body().posY), 1) << "pass " << i;
    }
    EXPECT_GE(robot.Body().posX, 1430) << "it stops in front of the wall";
    EXPECT_LT(robot.Body().posX, 1460);
}

TEST_F(Enemy, WalksToItsBaseAndTakesIt) {
    ParkOthers();
    for (int k = 1; k <= 5; ++k) module.Bases(k) = {1500.0f - 100 * k, 1500.0f - 100 * k, 0};
    random.values = {0.0f};
    units::ClsEnRobots& robot = AddEnemy(0, 2280, 2280);
    // The limit of 3000 passes keeps a robot that never arrives from hanging the test; the next
    // check then fails.
    for (int i = 0; i < 3000 && robot.Body().moving; ++i) Pass();
    EXPECT_FALSE(robot.Body().moving);
    EXPECT_FLOAT_EQ(robot.Body().posX, module.Bases(1).X);
    EXPECT_EQ(module.Bases(1).Owner, world::kEnemyOwned);
    // Holding: still, no capture, until the player leads.
    module.Bases(1).Owner = world::kNeutral;
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(module.Bases(1).Owner, world::kNeutral);
}

TEST_F(Enemy, WhileThePlayerLeadsItGoesForThePlayersNearestBase) {
    ParkOthers();
    module.Bases(1) = {500, 500, world::kPlayerOwned};
    module.Bases(2) = {1500, 1500, world::kPlayerOwned};  // nearer
    module.Bases(3) = {1600, 2200, world::kNeutral};
    module.Bases(4) = {2300, 300, world::kEnemyOwned};
    module.Bases(5) = {300, 2300, world::kEnemyOwned};
    random.values = {0.0f};
    units::ClsEnRobots& robot = AddEnemy(0, 2200, 2250);  // errand: base 3
    for (int i = 0; i < 3000 && robot.Body().moving; ++i) Pass();
    // The robot has to be at rest on base 3 first: from (1600, 2200) base 2 is about 707 away and
    // base 1 about 2025.
    ASSERT_FALSE(robot.Body().moving);
    module.PlayerLeads = true;
    Pass();
    EXPECT_EQ(module.EnemyTargetBase, 2);
    // An attack order aims 60 past the base's own position on both axes, 1500 + 60, unlike a first
    // errand, which is the position itself.
    EXPECT_EQ(module.EnemyRobots(0).OrderX, 1560);
    EXPECT_EQ(module.EnemyRobots(0).OrderY, 1560);
    for (int i = 0; i < 3000 && module.Bases(2).Owner != world::kEnemyOwned; ++i) Pass();
    EXPECT_EQ(module.Bases(2).Owner, world::kEnemyOwned);
}

TEST_F(Enemy, AttackWithoutAnyPlayerBaseKeepsTheErrand) {
    ParkOthers();
    PlaceBasesByDistance();
    random.values = {0.0f};
    AddEnemy(0, 2000, 2000);
    module.PlayerLeads = true;
    Pass();
    // Zero means no target: bases are numbered from 1, and none here is the player's.
    EXPECT_EQ(module.EnemyTargetBase, 0);
    EXPECT_EQ(module.EnemyRobots(0).OrderX, module.Bases(5).X);
}

}  // namespace
}  // namespace salvo::test
