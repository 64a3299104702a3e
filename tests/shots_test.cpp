// Salvoes: arming at the muzzles, flight, range, hits and the life of the salvo list.
#include <gtest/gtest.h>

#include <cmath>

#include "common/numeric.h"
#include "shell/robot_drawing.h"
#include "shots/fire_salvo.h"
#include "shots/shot_pass.h"
#include "test_support.h"

namespace salvo::test {
namespace {

// Each robot built here starts with exactly one blank bullet element, because FireSalvo writes
// into the list's last element and several tests fill Bullets[0] by hand. An empty list would
// leave neither of them anything to write to.
RobotRecord Firer(float x, float y, uint8_t kind) {
    RobotRecord r;
    r.X = x;
    r.Y = y;
    r.Kind = kind;
    r.Alive = true;
    r.Bullets.assign(1, BulletRecord{});
    return r;
}

TEST(FireSalvo, ArmsTheGunsOfTheKindAtTheMuzzlesOfTheFacing) {
    // Facing 0 puts shot 1 at (-27, -15) from the robot's centre, shot 3 at (+26, -15) and shot 2
    // at (-3, +3). All three positions are written for either kind; only the alive flags depend on
    // the kind, so shot 2 has a position here without being armed.
    RobotRecord twin = Firer(500, 400, 1);
    shots::FireSalvo(twin, shots::PlayerMuzzles(), 0);
    const BulletRecord& a = twin.Bullets.back();
    EXPECT_EQ(a.X1, 473);
    EXPECT_EQ(a.Y1, 385);
    EXPECT_EQ(a.X3, 526);
    EXPECT_EQ(a.Y3, 385);
    EXPECT_EQ(a.X2, 497);
    EXPECT_EQ(a.Y2, 403);
    EXPECT_TRUE(a.Alive1 && a.Alive3);
    EXPECT_FALSE(a.Alive2);
    EXPECT_EQ(a.Direction, 0);
    EXPECT_EQ(a.ShotSpeed, 50);

    // The same place and facing with kind 2 gives the same positions but the opposite flags: shot
    // 2 flies alone.
    RobotRecord heavy = Firer(500, 400, 2);
    shots::FireSalvo(heavy, shots::PlayerMuzzles(), 0);
    const BulletRecord& b = heavy.Bullets.back();
    EXPECT_EQ(b.X1, 473);
    EXPECT_EQ(b.X2, 497);
    EXPECT_FALSE(b.Alive1 || b.Alive3);
    EXPECT_TRUE(b.Alive2);

    // The enemy has its own muzzle table. At facing 22 its shot 3 starts 15 to the left of the
    // centre and 1 below it.
    RobotRecord enemy = Firer(500, 400, 1);
    shots::FireSalvo(enemy, shots::EnemyMuzzles(), 22);
    EXPECT_EQ(enemy.Bullets.back().X3, 485);
    EXPECT_EQ(enemy.Bullets.back().Y3, 401);
}

TEST(FireSalvo, TwoSalvoesWithoutAPassShareOneElement) {
    RobotRecord r = Firer(500, 400, 2);
    shots::FireSalvo(r, shots::PlayerMuzzles(), 0);
    // Changing the kind between the salvoes makes the leftover flag visible. The first salvo arms
    // shot 2 and the second arms shots 1 and 3. Firing sets flags but clears none, so all three
    // end up live, while direction and positions are those of the second salvo.
    r.Kind = 1;
    shots::FireSalvo(r, shots::PlayerMuzzles(), 6);
    ASSERT_EQ(r.Bullets.size(), 1u);
    // This reference is read again after later calls to FireSalvo, which works only because firing
    // adds no element to the vector. Elements are added by EndShotPass, and that is not called in
    // this test.
    const BulletRecord& b = r.Bullets[0];
    EXPECT_EQ(b.Direction, 6);
    EXPECT_EQ(b.X1, 481);
    EXPECT_TRUE(b.Alive1 && b.Alive2 && b.Alive3) << "flags of the first salvo stay set";
    // A facing outside 0..23 keeps the positions; one outside a byte is an overflow.
    shots::FireSalvo(r, shots::PlayerMuzzles(), 30);
    EXPECT_EQ(b.X1, 481);
    EXPECT_EQ(b.Direction, 30);
    EXPECT_THROW(shots::FireSalvo(r, shots::PlayerMuzzles(), 300), OverflowError);
}

// Runs whole passes over one firer and a set of targets. Tests place the targets they need, call
// Fly, then read Bullets[0], because after a pass the last element is a fresh blank one and no
// longer the salvo.
class ShotPass : public ::testing::Test {
  protected:
    // Parks every target far from anything the tests do, so a shot can hit only a target that the
    // test itself has moved. The shots parked at -3000 are still 2000 away on each axis, well
    // outside the hit boxes.
    ShotPass() {
        for (RobotRecord& t : targets) t = Firer(-5000, -5000, 1);
    }
    void Fly(RobotRecord& firer, const shots::ShotSide& side = shots::kPlayerShots) {
        // The pass as the window runs it: the flight, the live shots drawn, the list's end.
        shots::FlyShots(firer, targets, side);
        // Drawing has to come between the flight and EndShotPass: it shows the new positions, and
        // the end of the pass may drop the whole list. The zero offsets make world coordinates
        // equal to screen coordinates, so tests can look up a shot's pixel directly.
        DrawShots(firer, *sprite, *screen, 0, 0);
        shots::EndShotPass(firer);
    }
    RobotArray targets;
    std::unique_ptr<platform::Surface> sprite = Filled(6, 6, 0xFFFF00);
    // Larger than 640 x 480 so that the flight test can read the pixel at x = 931.
    std::unique_ptr<platform::Surface> screen = platform::Surface::Create(1280, 960);
};

TEST_F(ShotPass, AShotFliesFiftyAPassAndDiesBeyondThreeHundred) {
    RobotRecord f = Firer(600, 500, 1);
    shots::FireSalvo(f, shots::PlayerMuzzles(), 6);
    // Held as the list, not as an element: each pass appends to the vector and may move its
    // storage, so the element is looked up again after every Fly.
    const std::vector<BulletRecord>& list = f.Bullets;
    // Shot 1 leaves the muzzle at 600 - 19 = 581 and gains 50 before the first check, hence 631.
    // The last entry is 931, since a shot still moves in the pass in which it dies.
    const float expectedX[] = {631, 681, 731, 781, 831, 881, 931};
    for (int pass = 0; pass < 7; ++pass) {
        screen->Clear();
        Fly(f);
        const BulletRecord& s = list[0];
        EXPECT_EQ(s.X1, expectedX[pass]);
        EXPECT_EQ(s.Y1, 440);
        const bool live = pass < 6;  // (881, 440) is 287.3 away, (931, 440) 336.4
        EXPECT_EQ(s.Alive1, live) << "pass " << pass;
        EXPECT_EQ(s.Alive3, live);
        EXPECT_EQ(screen->GetPixel(static_cast<int>(s.X1), 440) != 0, live) << "drawn only live";
    }
    // Shot 3 made the same seven steps, 582 + 7 * 50 = 932.
    EXPECT_EQ(list[0].X3, 932);
}

TEST_F(ShotPass, AShotIsTheSpritesCornerSizedByTheGun) {
    const struct {
        uint8_t kind;
        int size;
    } cases[] = {{1, 3}, {2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(c.kind));
        RobotRecord f = Firer(600, 500, c.kind);
        shots::FireSalvo(f, shots::PlayerMuzzles(), 6);
        screen->Clear();
        Fly(f);
        // Shot 1 of a twin gun, shot 2 of a heavy one; the whole 6 x 6 sprite is lit.
        const BulletRecord& s = f.Bullets[0];
        const int x = static_cast<int>(c.kind == 1 ? s.X1 : s.X2);
        const int y = static_cast<int>(c.kind == 1 ? s.Y1 : s.Y2);
        // The far corner of the expected square must be lit, and the first pixel past it on each
        // axis dark. For size 3 that is (x + 2, y + 2) lit, with (x + 3, y) and (x, y + 3) dark,
        // so a square one pixel too large or too small fails.
        EXPECT_NE(screen->GetPixel(x + c.size - 1, y + c.size - 1), 0u);
        EXPECT_EQ(screen->GetPixel(x + c.size, y), 0u);
        EXPECT_EQ(screen->GetPixel(x, y + c.size), 0u);
    }
}

TEST_F(ShotPass, FlightStepsByFacing) {
    struct Case {
        uint8_t direction;
        double dx, dy;
    };
    // Screen y grows downwards, so facing 0 is (0, -50), and facings run clockwise. The slanted
    // steps are not mirror images: facing 1 is 14 degrees off the vertical, about (12.10, -48.51),
    // while facing 7 is 74 degrees off it, about (48.06, 13.78). Diagonals move the full 50 on
    // both axes, so they cover about 70.7 a pass.
    const double s14 = 50 * std::sin(14 * 3.14159265358979 / 180);
    const double c14 = 50 * std::cos(14 * 3.14159265358979 / 180);
    const double s74 = 50 * std::sin(74 * 3.14159265358979 / 180);
    const double c74 = 50 * std::cos(74 * 3.14159265358979 / 180);
    const Case cases[] = {{0, 0, -50},     {1, s14, -c14},  {3, 50, -50},   {6, 50, 0},
                          {7, s74, c74},   {9, 50, 50},     {11, s14, c14}, {12, 0, 50},
                          {13, -s14, c14}, {15, -50, 50},   {18, -50, 0},   {19, -s74, -c74},
                          {21, -50, -50},  {23, -s14, -c14}};
    for (const Case& c : cases) {
        RobotRecord f = Firer(1000, 1000, 2);
        shots::FireSalvo(f, shots::PlayerMuzzles(), 0);
        // Wipes everything FireSalvo wrote, so position, speed and direction must all be set again
        // below. Shot 2 then starts exactly on the firer and its offset from 1000 is the step
        // itself, far inside the range of 300.
        f.Bullets[0] = {};
        f.Bullets[0].X2 = 1000;
        f.Bullets[0].Y2 = 1000;
        f.Bullets[0].Alive2 = true;
        f.Bullets[0].ShotSpeed = 50;
        f.Bullets[0].Direction = c.direction;
        Fly(f);
        EXPECT_NEAR(f.Bullets[0].X2 - 1000, c.dx, 1e-3) << int(c.direction);
        EXPECT_NEAR(f.Bullets[0].Y2 - 1000, c.dy, 1e-3) << int(c.direction);
    }
}

TEST_F(ShotPass, RangeIsMeasuredFromTheFirerNowAndThreeHundredStaysLive) {
    RobotRecord f = Firer(1000, 1000, 2);
    BulletRecord& b = f.Bullets[0];
    b.X2 = 1300, b.Y2 = 1000, b.Alive2 = true;  // exactly 300, direction 0 but not moving
    b.Direction = 0, b.ShotSpeed = 0;
    Fly(f);
    EXPECT_TRUE(f.Bullets[0].Alive2);
    // The shot stands still at x = 1300, so the distance becomes 300.1 and the shot dies although
    // it never moved. The range is taken from the firer's present position, not from where the
    // shot was fired.
    f.X = 999.9f;  // the firer moved away a little
    Fly(f);
    EXPECT_FALSE(f.Bullets[0].Alive2);
}

TEST_F(ShotPass, HitBoxesIncludeTheirBoundsAndEverySlotDamages) {
    struct Case {
        const shots::ShotSide* side;
        float offset;
        bool hit;
    };
    const Case cases[] = {{&shots::kPlayerShots, 80, true},
                          {&shots::kPlayerShots, 80.01f, false},
                          {&shots::kEnemyShots, 70, true},
                          {&shots::kEnemyShots, 70.01f, false},
                          {&shots::kEnemyShots, -70, true}};
    for (const Case& c : cases) {
        // A new target for each case, since damage adds up and would carry over from the case
        // before.
        targets(2) = Firer(1500, 1500, 1);
        RobotRecord f = Firer(1400, 1400, 2);
        BulletRecord& b = f.Bullets[0];
        b.X2 = 1500 + c.offset, b.Y2 = 1500 + c.offset;  // shot 2 is worth 0.2
        // Takes shots 1 and 3 out of reach, because every slot of a filled element can hurt. Left
        // near the target they would add 0.1 each.
        b.X1 = b.X3 = b.Y1 = b.Y3 = -3000;
        // With no speed the shot is tested exactly where it was put. A step of 50 would blur a
        // boundary that is probed to 0.01.
        b.ShotSpeed = 0;
        // Makes the hand-made element count as a salvo; blank elements hurt nothing. Alive2 stays
        // false on purpose, as damage does not depend on it.
        b.Filled = true;
        Fly(f, *c.side);
        EXPECT_FLOAT_EQ(targets(2).Damage, c.hit ? 0.2f : 0.0f) << c.offset;
    }
    // A spent, unarmed shot inside the box keeps damaging pass after pass.
    targets(2) = Firer(1500, 1500, 1);
    RobotRecord f = Firer(1400, 1400, 1);
    f.Bullets[0].X2 = 1500, f.Bullets[0].Y2 = 1500;
    f.Bullets[0].X1 = f.Bullets[0].X3 = f.Bullets[0].Y1 = f.Bullets[0].Y3 = -3000;
    f.Bullets[0].Filled = true;
    for (int pass = 0; pass < 3; ++pass) Fly(f);
    // Three passes at 0.2 each from shot 2 alone.
    EXPECT_NEAR(targets(2).Damage, 0.6, 1e-5);
}

TEST_F(ShotPass, BlankElementsHitNothingWhileSpentShotsKeepHurting) {
    // A target at the world's corner, inside the box around (0, 0) for both sides' shots.
    for (const shots::ShotSide* side : {&shots::kPlayerShots, &shots::kEnemyShots}) {
        SCOPED_TRACE(side->hitBox);
        // Offsets of 61 and 59 from (0, 0) lie within both the 80 of the player's box and the 70
        // of the enemy's, so a blank element counted as a shot would show as damage on either
        // side.
        targets(0) = Firer(61, 59, 1);
        RobotRecord idle = Firer(2000, 2000, 1);
        for (int pass = 0; pass < 10; ++pass) Fly(idle, *side);
        EXPECT_EQ(idle.Bullets.size(), 11u) << "ten blank elements at (0, 0)";
        EXPECT_EQ(targets(0).Damage, 0) << "blank elements are no shots";

        // A salvo fired at the corner: its shots hit once, then lie spent inside the box and
        // hurt again in every pass, 0.1 for shots 1 and 3 and 0.2 for the unarmed shot 2.
        RobotRecord firer = Firer(200, 200, 1);
        shots::FireSalvo(firer, shots::PlayerMuzzles(), 21);  // up and to the left
        // Used only before the first Fly, which appends to the list and may leave this reference
        // dangling; the loop below indexes the list again. At (40, 40) the shots are about 226
        // from the firer, so it is the hit, not the range, that clears their flags.
        BulletRecord& salvo = firer.Bullets[0];
        salvo.X1 = salvo.X3 = salvo.X2 = 40;
        salvo.Y1 = salvo.Y3 = salvo.Y2 = 40;
        salvo.ShotSpeed = 0;
        for (int pass = 1; pass <= 3; ++pass) {
            Fly(firer, *side);
            EXPECT_FALSE(firer.Bullets[0].Alive1 || firer.Bullets[0].Alive3);
            EXPECT_NEAR(targets(0).Damage, 0.4 * pass, 1e-5) << "pass " << pass;
        }
    }
}

TEST_F(ShotPass, TheListGrowsToTwentyOneThenStartsAgain) {
    RobotRecord f = Firer(-3000, -3000, 1);
    for (int pass = 1; pass <= 20; ++pass) {
        Fly(f);
        EXPECT_EQ(f.Bullets.size(), static_cast<size_t>(pass + 1));
    }
    // The list holds 21 elements now, so the salvo goes into the last one, index 20. The next pass
    // finds the list full and replaces it with a single blank element, salvo included.
    shots::FireSalvo(f, shots::PlayerMuzzles(), 3);
    EXPECT_TRUE(f.Bullets[20].Alive1);
    Fly(f);
    ASSERT_EQ(f.Bullets.size(), 1u) << "the salvo in flight is dropped with the list";
    EXPECT_FALSE(f.Bullets[0].Alive1);
    shots::FireSalvo(f, shots::PlayerMuzzles(), 3);
    EXPECT_TRUE(f.Bullets[0].Alive1) << "firing after a reset fills element 0";
}

TEST_F(ShotPass, ADeadFirersShotsFlyAndHitButAreNotDrawn) {
    RobotRecord f = Firer(600, 500, 1);
    shots::FireSalvo(f, shots::PlayerMuzzles(), 6);
    f.Alive = false;
    screen->Clear();
    Fly(f);
    EXPECT_EQ(f.Bullets[0].X1, 631);
    EXPECT_TRUE(f.Bullets[0].Alive1);
    // For a living firer this pixel is lit after the same first pass, so the dark pixel comes from
    // the firer's death and not from a misplaced shot.
    EXPECT_EQ(screen->GetPixel(631, 440), 0u);
}

}  // namespace
}  // namespace salvo::test
