#include "units/cls_en_robots.h"

#include <array>

#include "common/numeric.h"
#include "match/module1.h"
#include "units/base_ranking.h"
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
constexpr int16_t kHeavyGunFrame = 80;  ///< sprite frame of any other kind
constexpr int16_t kStartFacing = 21;    ///< up and left, into the world
constexpr float kSpawnStart = 2380;     ///< first spawn point on both axes
constexpr float kSpawnBox = 82;
/// Enemy robots give way to each other within 82 pixels and detour 80 pixels diagonally.
constexpr float kOwnSideBox = 82;
constexpr float kSideStep = 80;
/// Attacking robots aim at this point inside the player's base, not at its corner.
constexpr float kAttackOffset = 60;
/// Rank of the first errand's base by robot index (mod 3) and a draw c = 1..3: the later
/// robots of each kind spread over the second and third nearest bases.
constexpr std::array<std::array<int, 3>, 3> kStartRank = {{{1, 1, 1}, {2, 1, 1}, {3, 2, 1}}};
}  // namespace

void ClsEnRobots::Init(int16_t Index) {
    Module1& m = services_.module;
    RobotRecord& r = m.EnemyRobots(Index);
    InitUnit(body_, r, r.Kind == 1 ? kTwinGunFrame : kHeavyGunFrame, kStartFacing,
             m.EnemyExplosionSheet);
    r.SavedOrderX = r.SavedOrderY = 0;
    ChooseStartBase(Index);
}

void ClsEnRobots::ChooseStartBase(int16_t Index) {
    Module1& m = services_.module;
    RankBases(body_, m.Bases, m.BaseRanking);
    const int c = static_cast<int>(Int(services_.random.Rnd() * 3.0)) + 1;
    const int rank = kStartRank.at(static_cast<size_t>(Index % 3)).at(static_cast<size_t>(c - 1));
    const world::BaseRecord& base = m.Bases(m.BaseRanking(rank).Base);
    RobotRecord& r = m.EnemyRobots(Index);
    // A base someone already owns gives no errand, and no other rank is tried.
    if (base.Owner == world::kNeutral) {
        r.OrderX = base.X;
        r.OrderY = base.Y;
        units::SetDestination(body_, IntToInt16(base.X), IntToInt16(base.Y), services_.Tick());
        m.TurnDir = FacingTowards(r.X, r.Y, base.X, base.Y);
    }
    Turn(m.TurnDir);
    body_.moving = true;
}

void ClsEnRobots::FindTargetBase() {
    Module1& m = services_.module;
    RankBases(body_, m.Bases, m.BaseRanking);
    for (const BaseDistance& entry : m.BaseRanking) {
        if (m.Bases(entry.Base).Owner == world::kPlayerOwned) {
            m.EnemyTargetBase = entry.Base;
            return;
        }
    }
}

void ClsEnRobots::UpdateAI() {
    Module1& m = services_.module;
    const Armament arms{5, 7, shots::EnemyMuzzles()};
    Engage(body_, m.EnemyRobots, m.PlayerRobots, arms, m.TurnDir, services_);
}

bool ClsEnRobots::BlockedAhead(float e) {
    Module1& m = services_.module;
    const float aheadX = body_.posX + body_.velX * e;
    const float aheadY = body_.posY + body_.velY * e;
    if (m.MapGrid.CellAt(aheadX, aheadY) != world::kObstacleCell) return false;
    const RobotRecord& r = m.EnemyRobots(body_.myIndex);
    if (Int(body_.posX) == Int(r.OrderX) || Int(body_.posY) == Int(r.OrderY)) return true;
    SteerTo(body_, m.TurnDir, r.OrderX, r.OrderY, services_.Tick());
    return true;
}

void ClsEnRobots::UpdateMove(int16_t indice) {
    Module1& m = services_.module;
    body_.myIndex = indice;
    if (body_.lastMoveTick >= services_.Tick()) return;
    RobotRecord& r = m.EnemyRobots(body_.myIndex);
    CheckArrival(body_, r, m.TurnDir, services_.Tick());
    // While the player leads a holding robot resumes the leg it had.
    if (!body_.moving && m.PlayerLeads) body_.moving = true;
    if (body_.moving) {
        const float e = GetElapsedTime(body_, services_.Tick());
        if (Int(body_.posX) == Int(m.EnemySideStepX) && Int(body_.posY) == Int(m.EnemySideStepY)) {
            SteerTo(body_, m.TurnDir, r.OrderX, r.OrderY, services_.Tick());
            m.EnemySideStepX = m.EnemySideStepY = -1;
        } else if (!BlockedAhead(e)) {
            body_.posX = body_.posX + e * body_.velX;
            body_.posY = body_.posY + e * body_.velY;
        }
        if (m.PlayerLeads) {
            FindTargetBase();
            // Until a player base has been found there is no target: the errand stands.
            if (m.EnemyTargetBase >= 1) {
                r.OrderX = m.Bases(m.EnemyTargetBase).X + kAttackOffset;
                r.OrderY = m.Bases(m.EnemyTargetBase).Y + kAttackOffset;
            }
        }
        CaptureBases(m.Bases, body_.posX, body_.posY, world::kEnemyOwned);
        const SideStepRule rule{kOwnSideBox,
                                {{{-kSideStep, kSideStep},
                                  {kSideStep, -kSideStep},
                                  {-kSideStep, -kSideStep},
                                  {kSideStep, kSideStep}}},
                                nullptr};
        AvoidOwnSide(body_, m.EnemyRobots, rule, {m.EnemySideStepX, m.EnemySideStepY}, m.TurnDir,
                     services_.random, e, services_.Tick());
    }
    body_.lastMoveTick = services_.Tick();
}

void ClsEnRobots::Explosion(const platform::Surface& dds, platform::Surface& destSurface, int16_t x,
                            int16_t y, int16_t Index) {
    Module1& m = services_.module;
    if (BurnWreck(body_, m.EnemyRobots(Index), m.EnemyExplosionSheet, dds, destSurface, x, y))
        riposi(Index);
}

void ClsEnRobots::riposi(int16_t ind) {
    RobotArray& side = services_.module.EnemyRobots;
    RobotRecord& r = side(ind);
    body_.posX = body_.posY = kSpawnStart;
    r.X = body_.posX;
    r.Y = body_.posY;
    // The search walks up and to the left while the point overlaps another enemy robot.
    if (SpawnOverlapsAny(side, ind, kSpawnBox)) {
        for (;;) {
            SpawnSearchStep(body_, -1);
            r.X = body_.posX;
            r.Y = body_.posY;
            if (!SpawnOverlapsAny(side, ind, kSpawnBox)) break;
            body_.spawnToggleA = !body_.spawnToggleA;
        }
    }
    r.Damage = 0;
    r.Alive = true;
    r.SavedOrderX = r.SavedOrderY = 0;
    ChooseNewErrand(r);
}

void ClsEnRobots::ChooseNewErrand(RobotRecord& r) {
    Module1& m = services_.module;
    if (m.EnemyTargetBase >= 1) {
        r.OrderX = m.Bases(m.EnemyTargetBase).X;
        r.OrderY = m.Bases(m.EnemyTargetBase).Y;
    } else {
        // The ranking is the one the last enemy robot left, not one from the spawn point.
        const world::BaseRecord& nearest = m.Bases(m.BaseRanking(1).Base);
        r.OrderX = static_cast<float>(Int(nearest.X));
        r.OrderY = static_cast<float>(Int(nearest.Y));
        for (const BaseDistance& entry : m.BaseRanking) {
            const world::BaseRecord& base = m.Bases(entry.Base);
            if (base.Owner == world::kNeutral) {
                r.OrderX = static_cast<float>(Int(base.X));
                r.OrderY = static_cast<float>(Int(base.Y));
                break;
            }
        }
    }
    units::SetDestination(body_, IntToInt16(r.OrderX), IntToInt16(r.OrderY), services_.Tick());
    m.TurnDir = FacingTowards(r.X, r.Y, r.OrderX, r.OrderY);
    Turn(m.TurnDir);
}

void ClsEnRobots::Draw(const platform::Surface& dds, platform::Surface& destSurface,
                       int16_t Index) {
    Module1& m = services_.module;
    DrawRobot(body_, m.EnemyRobots(Index), dds, destSurface, m.ScrollX, m.ScrollY, m.EnemyDrawX,
              m.EnemyDrawY);
}

void ClsEnRobots::Getdir(float orgx, float orgy, float tarx, float tary) {
    services_.module.TurnDir = FacingTowards(orgx, orgy, tarx, tary);
}

void ClsEnRobots::UpdateAnimation() {
    units::UpdateAnimation(body_, services_.Tick());
}
void ClsEnRobots::Turn(int16_t Side) {
    units::Turn(body_, Side);
}
void ClsEnRobots::SetDestination(int16_t x, int16_t y) {
    units::SetDestination(body_, x, y, services_.Tick());
}
void ClsEnRobots::GetDistance(float x, float y) {
    units::GetDistance(body_, x, y);
}
void ClsEnRobots::SetPosition(int16_t x, int16_t y) {
    units::SetPosition(body_, x, y);
}
void ClsEnRobots::GetDestination(float& xOut, float& yOut) const {
    xOut = body_.destX;
    yOut = body_.destY;
}
void ClsEnRobots::GetPosition(float& xOut, float& yOut) const {
    xOut = body_.posX;
    yOut = body_.posY;
}
int16_t ClsEnRobots::GetTurn() const {
    return units::GetTurn(body_);
}
void ClsEnRobots::StopMovement() {
    units::StopMovement(body_);
}

}  // namespace salvo::units
