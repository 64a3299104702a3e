// Engagement, wrecks and respawn of both sides.
#include <gtest/gtest.h>

#include "unit_fixture.h"

namespace salvo::test {
namespace {

// Starts with all robot records parked out of range. A test then adds the robots that act, while a
// target needs no unit of its own: writing X and Y into its record is enough.
class Combat : public UnitFixture {
  protected:
    Combat() { ParkAll(); }
    /// Every record far away, so that only the robots a test places matter.
    void ParkAll() {
        for (int i = 0; i <= 5; ++i) {
            module.PlayerRobots(i).X = module.PlayerRobots(i).Y = -5000;
            module.EnemyRobots(i).X = module.EnemyRobots(i).Y = -5000;
        }
    }
};

// The range includes its limit: a target 250 away is fired at, one 250.01 away is not.
TEST_F(Combat, EngagesAtTwoHundredFiftyNotBeyond) {
    struct Case {
        float distance;
        bool engaged;
    };
    for (const Case& c : {Case{250, true}, Case{250.01f, false}}) {
        sounds.clear();
        units::clsRobot& robot = AddPlayer(0, 1000, 1000, 1);
        // One blank bullet makes Bullets[0] readable even when no shot is fired.
        module.PlayerRobots(0).Bullets.assign(1, {});
        module.EnemyRobots(3).X = 1000 + c.distance;
        module.EnemyRobots(3).Y = 1000;
        // Moves the clock on far enough that the pause between salvoes cannot hold the shot back.
        clock.Advance(1000);
        robot.UpdateAI();
        EXPECT_EQ(module.PlayerRobots(0).Bullets[0].Alive1, c.engaged) << c.distance;
        EXPECT_EQ(sounds, c.engaged ? std::vector<int16_t>{4} : std::vector<int16_t>{});
        module.EnemyRobots(3).X = -5000;
    }
}

TEST_F(Combat, FiresAtTheLowestNearAtMostEvery150MsAndKeepsTheOrderAcrossAFarOne) {
    units::clsRobot& robot = AddPlayer(0, 1000, 1000, 2);
    RobotRecord& r = module.PlayerRobots(0);
    r.OrderX = 1500;
    r.OrderY = 1600;
    module.EnemyRobots(2).X = 1100, module.EnemyRobots(2).Y = 900;  // up and right: 3
    module.EnemyRobots(4).X = 900, module.EnemyRobots(4).Y = 1100;  // down and left: 15
    int salvoes = 0;
    // Thirty calls, 10 ms apart. The first salvo comes at 10 ms and the second at 160 ms; a third
    // would be due at 310 ms, after the loop.
    for (int ms = 0; ms < 300; ms += 10) {
        clock.Advance(10);
        // A salvo is recognised by its sound: the list grows in just those calls that fire.
        const size_t before = sounds.size();
        robot.UpdateAI();
        if (sounds.size() > before) {
            ++salvoes;
            EXPECT_EQ(robot.GetTurn(), 3) << "enemy 2 is fired at, not enemy 4";
            BulletRecord& last = r.Bullets.back();
            EXPECT_EQ(last.Direction, 3);
            // Blanks the fired bullet so that it takes no part in the calls that follow.
            last = {};
        }
    }
    EXPECT_EQ(salvoes, 2);  // at 1000 + 10..300 ms: once at the start, once 150 ms later
    EXPECT_EQ(sounds.front(), 6);
    // Far enemies 3 and 5 put the order back after each near one set it aside.
    EXPECT_EQ(r.OrderX, 1500);
    EXPECT_EQ(r.OrderY, 1600);
    // Zero means that no order is set aside any more.
    EXPECT_EQ(r.SavedOrderX, 0);
}

// Enemy 0 sets the order (1500, 1600) aside and leaves the robot ordered to its own place. Enemy 1
// then sets that aside in turn, so what a far enemy puts back is (1000, 1000).
TEST_F(Combat, TwoNearEnemiesInARowLoseTheOrder) {
    units::clsRobot& robot = AddPlayer(0, 1000, 1000, 1);
    RobotRecord& r = module.PlayerRobots(0);
    r.OrderX = 1500;
    r.OrderY = 1600;
    module.EnemyRobots(0).X = 1100, module.EnemyRobots(0).Y = 1000;
    module.EnemyRobots(1).X = 1000, module.EnemyRobots(1).Y = 1100;
    clock.Advance(1000);
    robot.UpdateAI();
    module.EnemyRobots(0).X = module.EnemyRobots(1).X = -5000;
    robot.UpdateAI();
    EXPECT_EQ(r.OrderX, 1000) << "the robot's own position was saved over the order";
    EXPECT_EQ(r.OrderY, 1000);
}

// The sheet selector belongs to the side, not to the robot. The first wreck burns with it at 0 and
// takes 18 calls, then flips it to 1; the second starts from 1, takes 16 and flips it back.
TEST_F(Combat, ExplosionsLastEighteenThenSixteenCallsWithTheSharedSelector) {
    AddPlayer(0, 500, 500);
    units::clsRobot& b = AddPlayer(1, 900, 500);
    units::clsRobot& a = *squads.PlayerUnits(0);
    module.PlayerRobots(0).Alive = module.PlayerRobots(1).Alive = false;
    int calls = 0;
    // Burn brings the robot back to life when the explosion is over, which ends the loop; the
    // limit of 100 only stops a wreck that never finishes.
    while (!module.PlayerRobots(0).Alive && calls < 100) {
        a.Burn(0);
        ++calls;
    }
    EXPECT_EQ(calls, 18);
    EXPECT_EQ(module.PlayerExplosionSheet, 1) << "every player wreck now uses the other sheet";
    calls = 0;
    while (!module.PlayerRobots(1).Alive && calls < 100) {
        b.Burn(1);
        ++calls;
    }
    EXPECT_EQ(calls, 16);
    EXPECT_EQ(module.PlayerExplosionSheet, 0);
    // A player robot returns without an order, which -1 stands for.
    EXPECT_EQ(module.PlayerRobots(1).OrderX, -1);
}

// The search goes down the diagonal in steps of 100 from (190, 190). With 190, 290 and 390 taken
// it turns off to (490, 290), which is 100 right and 100 up from the last place tried.
TEST_F(Combat, PlayerSpawnSearchFromAFreshObject) {
    struct Case {
        std::vector<std::array<float, 2>> occupied;
        std::array<float, 2> spawn;
    };
    const Case cases[] = {
        {{}, {190, 190}},
        {{{190, 190}, {290, 290}}, {390, 390}},
        {{{190, 190}, {290, 290}, {390, 390}}, {490, 290}},
        {{{118, 118}}, {290, 290}},  // 72 on both axes still overlaps
    };
    for (const Case& c : cases) {
        ParkAll();
        // The robot is added anew for each case, at a place clear of the spawn points, so that no
        // search begins where an earlier one stopped.
        units::clsRobot& robot = AddPlayer(5, 1500, 1500);
        for (size_t k = 0; k < c.occupied.size(); ++k) {
            module.PlayerRobots(static_cast<int>(k)).X = c.occupied[k][0];
            module.PlayerRobots(static_cast<int>(k)).Y = c.occupied[k][1];
        }
        // Damage is set first so that the zero below shows a real reset.
        module.PlayerRobots(5).Damage = 50;
        robot.riposi(5);
        EXPECT_EQ(module.PlayerRobots(5).X, c.spawn[0]) << c.occupied.size();
        EXPECT_EQ(module.PlayerRobots(5).Y, c.spawn[1]);
        EXPECT_TRUE(module.PlayerRobots(5).Alive);
        EXPECT_EQ(module.PlayerRobots(5).Damage, 0);
        EXPECT_EQ(robot.GetTurn(), 9);
    }
}

// Mirrors the player's search from the opposite corner: 2380, 2280, 2180 down the diagonal, then
// (2080, 2280), which is 100 left and 100 down from the last one.
TEST_F(Combat, EnemySpawnSearchFromAFreshObject) {
    struct Case {
        std::vector<std::array<float, 2>> occupied;
        std::array<float, 2> spawn;
    };
    const Case cases[] = {
        {{}, {2380, 2380}},
        {{{2380, 2380}, {2280, 2280}}, {2180, 2180}},
        {{{2380, 2380}, {2280, 2280}, {2180, 2180}}, {2080, 2280}},
    };
    for (const Case& c : cases) {
        ParkAll();
        units::ClsEnRobots& robot = AddEnemy(5, 1500, 1500);
        for (size_t k = 0; k < c.occupied.size(); ++k) {
            module.EnemyRobots(static_cast<int>(k)).X = c.occupied[k][0];
            module.EnemyRobots(static_cast<int>(k)).Y = c.occupied[k][1];
        }
        robot.riposi(5);
        EXPECT_EQ(module.EnemyRobots(5).X, c.spawn[0]) << c.occupied.size();
        EXPECT_EQ(module.EnemyRobots(5).Y, c.spawn[1]);
    }
}

TEST_F(Combat, EnemyErrandAfterRespawn) {
    // The half pixels tell a rounded errand from an exact one: base 3 lies at (901.5, 1201.5) and
    // base 5 at (1502.5, 2002.5).
    for (int k = 1; k <= 5; ++k) module.Bases(k) = {300.5f * k, 400.5f * k, 0};
    random.values = {0.0f};
    units::ClsEnRobots& robot = AddEnemy(0, 2000, 2000);  // ranks the bases: 5 nearest
    // Owners change after the ranking, which stays 5, 4, 3 and so on from (2000, 2000). With 5 and
    // 4 taken, base 3 is the nearest neutral one.
    module.Bases(5).Owner = world::kEnemyOwned;
    module.Bases(4).Owner = world::kPlayerOwned;
    // Any value but 0 will do, to show that the respawn clears a saved order.
    module.EnemyRobots(0).SavedOrderX = 7;
    robot.riposi(0);
    // No target yet: the nearest neutral base of the last ranking, whole pixels.
    EXPECT_EQ(module.EnemyRobots(0).OrderX, 901);
    EXPECT_EQ(module.EnemyRobots(0).OrderY, 1201);
    EXPECT_EQ(module.EnemyRobots(0).SavedOrderX, 0);
    EXPECT_TRUE(robot.Body().moving);
    module.EnemyTargetBase = 3;
    robot.riposi(0);
    EXPECT_EQ(module.EnemyRobots(0).OrderX, 901.5f) << "the target base's corner exactly";
    EXPECT_EQ(module.EnemyRobots(0).OrderY, 1201.5f);
    // With every base taken the rank-1 base of the last ranking is the errand.
    module.EnemyTargetBase = 0;
    // No neutral base is left, so the errand falls back to base 5, the nearest, and 1502.5 is cut
    // to 1502.
    for (int k = 1; k <= 5; ++k) module.Bases(k).Owner = world::kEnemyOwned;
    robot.riposi(0);
    EXPECT_EQ(module.EnemyRobots(0).OrderX, 1502);
}

/// The values of Module1 that belong to one side.
struct SideValues {
    // Pointers to members let one test body read the same value for either side, as in
    // `module.*Own().drawX`.
    int16_t Module1::*drawX;
    float Module1::*sideStepX;
    uint8_t Module1::*explosionSheet;
    RobotArray Module1::*records;
    int16_t twinGunSound;
};
const SideValues kPlayerValues{&Module1::PlayerDrawX, &Module1::SideStepX,
                               &Module1::PlayerExplosionSheet, &Module1::PlayerRobots, 4};
const SideValues kEnemyValues{&Module1::EnemyDrawX, &Module1::EnemySideStepX,
                              &Module1::EnemyExplosionSheet, &Module1::EnemyRobots, 5};

/// Both robot classes run the same code: each must reach its own side's values only.
class OwnSide : public Combat, public ::testing::WithParamInterface<bool> {
  protected:
    bool Player() const { return GetParam(); }
    // Returns the common base class, so the test below can drive either kind of robot with the
    // same calls.
    units::RobotUnit& Add(int16_t i, int16_t x, int16_t y) {
        if (Player()) return AddPlayer(i, x, y);
        return AddEnemy(i, x, y);
    }
    const SideValues& Own() const { return Player() ? kPlayerValues : kEnemyValues; }
    const SideValues& Other() const { return Player() ? kEnemyValues : kPlayerValues; }
};

// The other side's values start at 0 and must still be 0 afterwards, so a class that wrote to the
// wrong side would be caught.
TEST_P(OwnSide, DrawsSideStepsFiresAndBurnsOnItsOwnSidesValues) {
    // Robot 0 walks into robot 1 of its side; the enemy walks by its own errand.
    units::RobotUnit& mover = Add(0, 1001, 1001);
    Add(1, 1040, 1040);
    // A player robot stands still until it is given a destination, so without this it would not
    // meet robot 1.
    if (Player()) mover.SetDestination(1500, 1500);
    Pass();
    EXPECT_NE(module.*Own().drawX, 0);
    EXPECT_EQ(module.*Other().drawX, 0);
    EXPECT_GT(module.*Own().sideStepX, 900) << "robot 0 stepped aside from robot 1";
    EXPECT_EQ(module.*Other().sideStepX, 0);

    // A robot of the other side within range: the salvo goes into the own record.
    RobotRecord& foe = (module.*(Other().records))(3);
    // About 140 pixels from the mover, well within the range of 250.
    foe.X = foe.Y = 1100;
    clock.Advance(1000);
    mover.UpdateAI();
    // The whole list is compared, so exactly one salvo has sounded: 4 for the player, 5 for the
    // enemy.
    EXPECT_EQ(sounds, std::vector<int16_t>{Own().twinGunSound});
    EXPECT_TRUE((module.*(Own().records))(0).Bullets.back().Alive1);

    (module.*(Own().records))(0).Alive = false;
    for (int calls = 0; calls < 100 && !(module.*(Own().records))(0).Alive; ++calls) mover.Burn(0);
    EXPECT_EQ(module.*Own().explosionSheet, 1);
    EXPECT_EQ(module.*Other().explosionSheet, 0);
}

// Runs the test for false and true, which the function below names Enemy and Player in the test's
// name.
INSTANTIATE_TEST_SUITE_P(Sides, OwnSide, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Player" : "Enemy";
                         });

}  // namespace
}  // namespace salvo::test
