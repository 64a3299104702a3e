#include "units/cls_en_robots.h"

#include <array>

#include "common/numeric.h"
#include "records/module1.h"
#include "units/base_ranking.h"
#include "units/facing.h"
#include "units/legs.h"
#include "units/unit_sides.h"

namespace salvo::units {

namespace {
/// Attacking robots aim at this point inside the player's base, not at its corner.
constexpr float kAttackOffset = 60;
/// Rank of the first errand's base by robot index (mod 3) and a draw c = 1..3: the later
/// robots of each kind spread over the second and third nearest bases.
constexpr std::array<std::array<int, 3>, 3> kStartRank = {{{1, 1, 1}, {2, 1, 1}, {3, 2, 1}}};
}  // namespace

ClsEnRobots::ClsEnRobots(UnitServices& services) : RobotUnit(services, RedSide()) {}

void ClsEnRobots::StartErrand(int16_t Index, RobotRecord& r) {
    r.SavedOrderX = r.SavedOrderY = 0;
    ChooseStartBase(Index);
}

void ClsEnRobots::ChooseStartBase(int16_t Index) {
    Module1& m = Match();
    RankBases(Body(), m.Bases, m.BaseRanking);
    const int c = static_cast<int>(Int(Services().random.Rnd() * 3.0)) + 1;
    const int rank = kStartRank.at(static_cast<size_t>(Index % 3)).at(static_cast<size_t>(c - 1));
    const world::BaseRecord& base = m.Bases(m.BaseRanking(rank).Base);
    RobotRecord& r = m.EnemyRobots(Index);
    // A base someone already owns gives no errand, and no other rank is tried: the robot then
    // turns to whatever facing the last Getdir of any robot left.
    if (base.Owner == world::kNeutral) {
        r.OrderX = base.X;
        r.OrderY = base.Y;
        units::SetDestination(Body(), IntToInt16(base.X), IntToInt16(base.Y), Services().Tick());
        m.TurnDir = FacingTowards(r.X, r.Y, base.X, base.Y);
    }
    Turn(m.TurnDir);
    Body().moving = true;
}

void ClsEnRobots::FindTargetBase() {
    Module1& m = Match();
    RankBases(Body(), m.Bases, m.BaseRanking);
    for (const BaseDistance& entry : m.BaseRanking) {
        if (m.Bases(entry.Base).Owner == world::kPlayerOwned) {
            m.EnemyTargetBase = entry.Base;
            return;
        }
    }
}

bool ClsEnRobots::TakesStep() {
    // While the player leads a holding robot resumes the leg it had.
    if (!Body().moving && Match().PlayerLeads) Body().moving = true;
    return Body().moving;
}

bool ClsEnRobots::BlockedAhead(float e) {
    Module1& m = Match();
    RobotBody& b = Body();
    const float aheadX = b.posX + b.velX * e;
    const float aheadY = b.posY + b.velY * e;
    if (m.MapGrid.CellAt(aheadX, aheadY) != world::kObstacleCell) return false;
    const RobotRecord& r = m.EnemyRobots(b.myIndex);
    if (Int(b.posX) == Int(r.OrderX) || Int(b.posY) == Int(r.OrderY)) return true;
    SteerTo(b, m.TurnDir, r.OrderX, r.OrderY, Services().Tick());
    return true;
}

void ClsEnRobots::Attack(RobotRecord& r) {
    Module1& m = Match();
    if (!m.PlayerLeads) return;
    FindTargetBase();
    // Until a player base has been found there is no target: the errand stands.
    if (m.EnemyTargetBase >= 1) {
        r.OrderX = m.Bases(m.EnemyTargetBase).X + kAttackOffset;
        r.OrderY = m.Bases(m.EnemyTargetBase).Y + kAttackOffset;
    }
}

void ClsEnRobots::NewErrand(RobotRecord& r) {
    r.SavedOrderX = r.SavedOrderY = 0;
    ChooseNewErrand(r);
}

void ClsEnRobots::ChooseNewErrand(RobotRecord& r) {
    Module1& m = Match();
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
    units::SetDestination(Body(), IntToInt16(r.OrderX), IntToInt16(r.OrderY), Services().Tick());
    m.TurnDir = FacingTowards(r.X, r.Y, r.OrderX, r.OrderY);
    Turn(m.TurnDir);
}

}  // namespace salvo::units
