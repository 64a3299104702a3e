// The twelve robots at the start of the match.
#include <array>

#include "shell/form1.h"

namespace salvo {

namespace {
struct StartPoint {
    int16_t x;
    int16_t y;
    uint8_t kind;
};
// The player's robots stand in a lattice near the top-left corner, the enemy's near the
// bottom-right one; the twin-gun robots (kind 1) on each lattice's diagonal.
constexpr std::array<StartPoint, 6> kPlayerStart = {
    {{180, 180, 1}, {280, 280, 1}, {380, 380, 1}, {180, 380, 2}, {280, 180, 2}, {380, 280, 2}}};
constexpr std::array<StartPoint, 6> kEnemyStart = {{{2280, 2280, 1},
                                                    {2150, 2150, 1},
                                                    {1990, 1990, 1},
                                                    {1990, 2280, 2},
                                                    {2150, 1990, 2},
                                                    {2280, 2150, 2}}};
}  // namespace

void Form1::CreateRobots() {
    for (int16_t i = 0; i <= 5; ++i) {
        const StartPoint& p = kPlayerStart.at(static_cast<size_t>(i));
        module.PlayerRobots(i) = RobotRecord{};
        squads.PlayerUnits(i) = std::make_unique<units::clsRobot>(unitServices_);
        squads.PlayerUnits(i)->SetPosition(p.x, p.y);
        module.PlayerRobots(i).Kind = p.kind;
    }
    for (int16_t i = 0; i <= 5; ++i) {
        squads.PlayerUnits(i)->Init(i);
        module.PlayerRobots(i).Alive = true;
    }
    for (int16_t i = 0; i <= 5; ++i) {
        const StartPoint& p = kEnemyStart.at(static_cast<size_t>(i));
        module.EnemyRobots(i) = RobotRecord{};
        squads.EnemyUnits(i) = std::make_unique<units::ClsEnRobots>(unitServices_);
        squads.EnemyUnits(i)->SetPosition(p.x, p.y);
        module.EnemyRobots(i).X = p.x;
        module.EnemyRobots(i).Y = p.y;
        module.EnemyRobots(i).Kind = p.kind;
    }
    // Init of an enemy robot also picks its first base.
    for (int16_t i = 0; i <= 5; ++i) {
        squads.EnemyUnits(i)->Init(i);
        module.EnemyRobots(i).Alive = true;
    }
}

}  // namespace salvo
