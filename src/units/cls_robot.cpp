#include "units/cls_robot.h"

#include "common/numeric.h"
#include "match/module1.h"
#include "units/capture.h"
#include "units/engagement.h"
#include "units/facing.h"
#include "units/legs.h"
#include "units/side_step.h"
#include "units/unit_life.h"
#include "units/wreck.h"

namespace salvo::units {

namespace {
constexpr int16_t kTwinGunFrame = 82;   ///< sprite frame of kind 1, pixels
constexpr int16_t kHeavyGunFrame = 72;  ///< sprite frame of any other kind
constexpr int16_t kStartFacing = 9;     ///< down and right, into the world
constexpr float kSpawnStart = 190;      ///< first spawn point on both axes
constexpr float kSpawnBox = 72;         ///< another robot this close on both axes takes the point
/// Player robots give way to each other within 60 pixels and detour 36 pixels diagonally.
constexpr float kOwnSideBox = 60;
constexpr float kSideStep = 36;
}  // namespace

void clsRobot::Init(int16_t Index) {
    Module1& m = services_.module;
    RobotRecord& r = m.PlayerRobots(Index);
    InitUnit(body_, r, r.Kind == 1 ? kTwinGunFrame : kHeavyGunFrame, kStartFacing,
             m.PlayerExplosionSheet);
}

void clsRobot::UpdateAI() {
    Module1& m = services_.module;
    const Armament arms{4, 6, shots::PlayerMuzzles()};
    Engage(body_, m.PlayerRobots, m.EnemyRobots, arms, m.TurnDir, services_);
}

void clsRobot::UpdateMove(int16_t indice) {
    Module1& m = services_.module;
    body_.myIndex = indice;
    if (body_.lastMoveTick >= services_.Tick() || !body_.moving) return;
    const RobotRecord& r = m.PlayerRobots(body_.myIndex);
    CheckArrival(body_, r, m.TurnDir, services_.Tick());
    // The step goes on even when the leg has just ended.
    const float e = GetElapsedTime(body_, services_.Tick());
    if (Int(body_.posX) == Int(m.SideStepX) && Int(body_.posY) == Int(m.SideStepY)) {
        SteerTo(body_, m.TurnDir, r.OrderX, r.OrderY, services_.Tick());
        m.SideStepX = m.SideStepY = -1;
    } else {
        body_.posX = body_.posX + e * body_.velX;
        body_.posY = body_.posY + e * body_.velY;
    }
    CaptureBases(m.Bases, body_.posX, body_.posY, world::kPlayerOwned);
    const SideStepRule rule{kOwnSideBox,
                            {{{-kSideStep, kSideStep},
                              {-kSideStep, -kSideStep},
                              {kSideStep, -kSideStep},
                              {kSideStep, kSideStep}}},
                            &m.MapGrid};
    AvoidOwnSide(body_, m.PlayerRobots, rule, {m.SideStepX, m.SideStepY}, m.TurnDir,
                 services_.random, e, services_.Tick());
    body_.lastMoveTick = services_.Tick();
}

void clsRobot::Explosion(const platform::Surface& dds, platform::Surface& destSurface, int16_t x,
                         int16_t y, int16_t Index) {
    Module1& m = services_.module;
    if (BurnWreck(body_, m.PlayerRobots(Index), m.PlayerExplosionSheet, dds, destSurface, x, y))
        riposi(Index);
}

void clsRobot::riposi(int16_t ind) {
    RobotArray& side = services_.module.PlayerRobots;
    RobotRecord& r = side(ind);
    body_.posX = body_.posY = kSpawnStart;
    r.X = body_.posX;
    r.Y = body_.posY;
    // The search walks down and to the right, past every robot in the way in index order.
    // Each effective step moves 100 pixels right, so it ends past the side's six robots.
    for (int i = 0; i <= 5; ++i) {
        if (i == ind || !SpawnOverlaps(r, side(i), kSpawnBox)) continue;
        for (;;) {
            SpawnSearchStep(body_, +1);
            r.X = body_.posX;
            r.Y = body_.posY;
            if (!SpawnOverlapsAny(side, ind, kSpawnBox)) break;
            body_.spawnToggleA = !body_.spawnToggleA;
        }
    }
    r.Damage = 0;
    r.Alive = true;
    Turn(kStartFacing);
}

void clsRobot::Draw(const platform::Surface& dds, platform::Surface& destSurface, int16_t Index) {
    Module1& m = services_.module;
    DrawRobot(body_, m.PlayerRobots(Index), dds, destSurface, m.ScrollX, m.ScrollY, m.PlayerDrawX,
              m.PlayerDrawY);
}

void clsRobot::Getdir(float orgx, float orgy, float tarx, float tary) {
    services_.module.TurnDir = FacingTowards(orgx, orgy, tarx, tary);
}

void clsRobot::UpdateAnimation() {
    units::UpdateAnimation(body_, services_.Tick());
}
void clsRobot::Turn(int16_t Side) {
    units::Turn(body_, Side);
}
void clsRobot::SetDestination(int16_t x, int16_t y) {
    units::SetDestination(body_, x, y, services_.Tick());
}
void clsRobot::GetDistance(float x, float y) {
    units::GetDistance(body_, x, y);
}
void clsRobot::SetPosition(int16_t x, int16_t y) {
    units::SetPosition(body_, x, y);
}
void clsRobot::GetDestination(float& xOut, float& yOut) const {
    xOut = body_.destX;
    yOut = body_.destY;
}
void clsRobot::GetPosition(float& xOut, float& yOut) const {
    xOut = body_.posX;
    yOut = body_.posY;
}
int16_t clsRobot::GetTurn() const {
    return units::GetTurn(body_);
}
void clsRobot::StopMovement() {
    units::StopMovement(body_);
}

}  // namespace salvo::units
