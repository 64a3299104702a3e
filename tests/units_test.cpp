// The robots' shared rules: facings, legs, animation, drawing and base capture.
#include <gtest/gtest.h>

#include "shell/robot_drawing.h"
#include "test_support.h"
#include "unit_fixture.h"
#include "units/capture.h"
#include "units/facing.h"

namespace salvo::test {
namespace {

TEST(Facing, TableOfDirections) {
    struct Case {
        float tx, ty;
        int16_t facing;
    };
    const Case cases[] = {
        {100, 50, 23},   // straight above belongs to the upper-left quadrant
        {100, 150, 12},  // straight below
        {150, 50, 3},    // a = 45 up and right
        {150, 150, 9},
        {50, 150, 15},
        {50, 50, 21},
        {101, 100, 9},  // same row: the divisor is 1, one pixel is 45 degrees
        {102, 100, 7},
        {103, 100, 7},
        {104, 100, 6},
        {96, 100, 18},
        {100, 100, 23},  // looking at oneself
        // Quadrant borders: a = 15 is facing 1 up-right but facing 11 down-right.
        {100 + 26.7949192f, 0, 1},
        {100 + 26.7949192f, 200, 11},
        {100 + 26.0f, 0, 1},  // 14.57 degrees round to 15
        {100 + 24.0f, 0, 0},  // 13.50 rounds to 13
    };
    for (const Case& c : cases)
        EXPECT_EQ(units::FacingTowards(100, 100, c.tx, c.ty), c.facing) << c.tx << "," << c.ty;
}

class Legs : public UnitFixture {};

TEST_F(Legs, AxisParallelLegIsNeverStarted) {
    units::clsRobot& robot = AddPlayer(0, 500, 500);
    robot.SetDestination(500, 300);  // same x
    const units::RobotBody& b = robot.Body();
    EXPECT_EQ(b.destX, 500);
    EXPECT_EQ(b.destY, 300);
    EXPECT_FALSE(b.moving);
    EXPECT_EQ(b.velX, 0);
    EXPECT_EQ(b.velY, 0);
}

TEST_F(Legs, LegEndsPastItsPointThenSnapsOntoNearOrderPointWithOneMoreStep) {
    ParkOthers();
    units::clsRobot& robot = AddPlayer(0, 200, 200);
    RobotRecord& r = module.PlayerRobots(0);
    r.OrderX = 308;  // 8 pixels from the leg's end: close enough to step onto
    r.OrderY = 300;
    robot.SetDestination(300, 300);
    const units::RobotBody& b = robot.Body();
    float lastX = 0;
    int passes = 0;
    while (b.moving && passes < 1000) {
        lastX = b.posX;
        Pass();
        ++passes;
    }
    ASSERT_LT(passes, 1000);
    // The pass that found both coordinates past 300 snapped onto the order point, then still
    // moved once more by the old velocity.
    EXPECT_GE(lastX, 300);
    const float step = 0.016f * b.velX;
    EXPECT_FLOAT_EQ(b.posX, 308 + step);
    EXPECT_FLOAT_EQ(b.posY, 300 + 0.016f * b.velY);
}

TEST_F(Legs, WalksEightyPixelsPerSecondFacingItsLeg) {
    ParkOthers();
    units::clsRobot& robot = AddPlayer(0, 200, 200);
    module.PlayerRobots(0).OrderX = 1000;
    module.PlayerRobots(0).OrderY = 800;
    robot.SetDestination(1000, 800);
    robot.Getdir(200, 200, 1000, 800);
    robot.Turn(module.TurnDir);
    EXPECT_EQ(robot.GetTurn(), 8);
    for (int i = 0; i < 125; ++i) Pass(8);  // one second
    EXPECT_NEAR(std::hypot(robot.Body().posX - 200, robot.Body().posY - 200), 80, 0.01);
}

TEST_F(Legs, AnimationAlternatesEvery500MsWhileMoving) {
    ParkOthers();
    units::clsRobot& robot = AddPlayer(0, 200, 200, 2);
    module.PlayerRobots(0).OrderX = module.PlayerRobots(0).OrderY = 2000;
    robot.SetDestination(2000, 2000);
    std::vector<int32_t> lefts;
    for (int ms = 100; ms <= 1600; ms += 100) {
        Pass(100);
        lefts.push_back(robot.Body().frameRect.Left);
    }
    // Frames change at 500, 1000 and 1500 ms (the first change once 500 ms have passed).
    EXPECT_EQ(lefts[3], 0);
    EXPECT_EQ(lefts[4], 72);
    EXPECT_EQ(lefts[8], 72);
    EXPECT_EQ(lefts[9], 0);
    EXPECT_EQ(lefts[14], 72);
    robot.StopMovement();
    Pass();
    EXPECT_EQ(robot.Body().animFrame, 1);
    EXPECT_EQ(robot.Body().frameRect.Left, 72) << "a still robot keeps the column it showed";
}

TEST_F(Legs, FramesAfterInitByClassAndKind) {
    struct Case {
        bool player;
        uint8_t kind;
        platform::Rect frame;
    };
    const Case cases[] = {{true, 1, {0, 738, 82, 820}},
                          {true, 2, {0, 648, 72, 720}},
                          {false, 1, {0, 1722, 82, 1804}},
                          {false, 2, {0, 1680, 80, 1760}}};
    // The enemy's first errand turns it towards its base: up and left, as at the start.
    for (int k = 1; k <= 5; ++k) module.Bases(k) = {200.0f - k, 200.0f - k, 0};
    for (const Case& c : cases) {
        const units::RobotBody& b =
            c.player ? AddPlayer(1, 300, 300, c.kind).Body() : AddEnemy(1, 300, 300, c.kind).Body();
        EXPECT_EQ(b.frameRect, c.frame) << c.player << " kind " << int(c.kind);
        EXPECT_EQ(b.animFrame, 1);
    }
    units::clsRobot& robot = AddPlayer(2, 300, 300);
    robot.Turn(23);
    EXPECT_EQ(robot.GetTurn(), 23);
}

TEST_F(Legs, DrawPutsThePositionTenPixelsAboveTheFrameBottom) {
    units::clsRobot& robot = AddPlayer(0, 180, 180, 1);
    sheet = Filled(164, 1968, 0x4060A0);
    screen->Clear();
    robot.Place(0);
    DrawSprite(robot.Body(), module.PlayerRobots(0), *sheet, *screen, 0, 0);
    EXPECT_EQ(screen->GetPixel(139, 108), 0x4060A0u);
    EXPECT_EQ(screen->GetPixel(138, 108), 0u);
    EXPECT_EQ(screen->GetPixel(139, 107), 0u);
    EXPECT_EQ(screen->GetPixel(220, 189), 0x4060A0u);
    EXPECT_EQ(screen->GetPixel(221, 190), 0u);
    EXPECT_EQ(module.PlayerDrawX, 180);
    // A destroyed robot is not drawn but its record still follows it.
    module.PlayerRobots(0).Alive = false;
    robot.SetPosition(400, 300);
    screen->Clear();
    robot.Place(0);
    DrawSprite(robot.Body(), module.PlayerRobots(0), *sheet, *screen, 0, 0);
    EXPECT_EQ(screen->GetPixel(400 - 41, 300 - 72), 0u);
    EXPECT_EQ(module.PlayerRobots(0).X, 400);
}

TEST(Capture, WindowBounds) {
    struct Case {
        float x, y;
        bool taken;
    };
    const Case cases[] = {
        {1000 - 22, 1000, true}, {1000 - 22.01f, 1000, false}, {1179.9f, 1000, true},
        {1180, 1000, false},     {1000, 1000 - 22, true},      {1000, 1180, false},
        {978, 978, true},  // 978 + 72 = 1050 on both axes
    };
    for (const Case& c : cases) {
        world::BaseArray bases;
        bases(3) = {1000, 1000, 0};
        for (int k : {1, 2, 4, 5}) bases(k) = {5000, 5000, 0};
        units::CaptureBases(bases, c.x, c.y, world::kEnemyOwned);
        EXPECT_EQ(bases(3).Owner, c.taken ? world::kEnemyOwned : world::kNeutral)
            << c.x << "," << c.y;
    }
}

TEST_F(Legs, StandingOnABaseTakesNothingWalkingOntoItDoes) {
    ParkOthers();
    module.Bases(1) = {500, 500, 0};
    units::clsRobot& robot = AddPlayer(0, 520, 520);  // inside the window, standing
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(module.Bases(1).Owner, world::kNeutral);
    module.PlayerRobots(0).OrderX = 530;
    module.PlayerRobots(0).OrderY = 531;
    robot.SetDestination(530, 531);
    Pass();
    EXPECT_EQ(module.Bases(1).Owner, world::kPlayerOwned);
}

TEST_F(Legs, TwoPlayerRobotsMeetSideStepAndBothArrive) {
    ParkOthers();
    units::clsRobot& a = AddPlayer(0, 300, 300);
    units::clsRobot& b = AddPlayer(1, 700, 340);
    auto order = [&](int16_t i, units::clsRobot& robot, int16_t x, int16_t y) {
        module.PlayerRobots(i).OrderX = x;
        module.PlayerRobots(i).OrderY = y;
        robot.SetDestination(x, y);
    };
    order(0, a, 800, 330);
    order(1, b, 200, 310);
    bool sideStepped = false;
    for (int i = 0; i < 2000 && (a.Body().moving || b.Body().moving); ++i) {
        Pass();
        sideStepped = sideStepped || module.SideStepX > 0;
        const float dx = a.Body().posX - b.Body().posX, dy = a.Body().posY - b.Body().posY;
        EXPECT_GT(std::hypot(dx, dy), 40) << "pass " << i;
    }
    EXPECT_TRUE(sideStepped);
    // Each stands on its order point, give or take the step taken after the snap.
    constexpr float kOneStep = 80 * 0.016f;
    EXPECT_FALSE(a.Body().moving);
    EXPECT_FALSE(b.Body().moving);
    EXPECT_NEAR(a.Body().posX, 800, kOneStep);
    EXPECT_NEAR(a.Body().posY, 330, kOneStep);
    EXPECT_NEAR(b.Body().posX, 200, kOneStep);
    EXPECT_NEAR(b.Body().posY, 310, kOneStep);
}

TEST_F(Legs, PlayerRobotWalksAroundAnObstacleCluster) {
    ParkOthers();
    // Two obstacle cells whose lower edge the robot's line runs just inside: it bumps into
    // them, side-steps and finds a way past.
    module.MapGrid(5, 3) = module.MapGrid(6, 3) = world::kObstacleCell;
    units::clsRobot& robot = AddPlayer(0, 300, 500);
    module.PlayerRobots(0).OrderX = 1200;
    module.PlayerRobots(0).OrderY = 530;
    robot.SetDestination(1200, 530);
    bool bumped = false;
    int onObstacle = 0;
    for (int i = 0; i < 5000 && robot.Body().moving; ++i) {
        Pass();
        if (module.MapGrid.CellAt(robot.Body().posX, robot.Body().posY) == 1) ++onObstacle;
        bumped = bumped || module.SideStepX > 0;
    }
    EXPECT_TRUE(bumped);
    EXPECT_FALSE(robot.Body().moving);
    EXPECT_NEAR(robot.Body().posX, 1200, 2);
    EXPECT_NEAR(robot.Body().posY, 530, 2);
    EXPECT_EQ(onObstacle, 0) << "a robot that enters a blocked cell steps back in the same pass";
}

TEST_F(Legs, SideStepSearchEndsWhenEveryCandidateIsTaken) {
    ParkOthers();
    // Blocked cells all round: no candidate is free, and the search must still end.
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 20; ++r) module.MapGrid(c, r) = world::kObstacleCell;
    module.MapGrid(3, 3) = world::kOpenCell;
    units::clsRobot& robot = AddPlayer(0, 420, 420);
    module.PlayerRobots(0).OrderX = 500;
    module.PlayerRobots(0).OrderY = 505;
    robot.SetDestination(500, 505);
    for (int i = 0; i < 50; ++i) Pass();
    EXPECT_LT(robot.Body().posX, 520) << "it never walks through the blocked cells";
}

}  // namespace
}  // namespace salvo::test
