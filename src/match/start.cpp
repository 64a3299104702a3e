// The start of a match: its map, its length, new pads, the clock at zero, the twelve robots.
#include <array>
#include <utility>

#include "match/match.h"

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

Match::Match(const platform::Clock& clock, platform::Random& random,
             std::function<void(int16_t slot)> playSound)
    : clock_(clock),
      time_(clock),
      random_(random),
      services_{state_.module, time_, random, std::move(playSound)} {}

void Match::SetMap(world::MapGrid grid) {
    state_.module.MapGrid = std::move(grid);
}

void Match::SetLength(int seconds) {
    constexpr int kMinute = 60;
    // The clock reads one second past the length when the match ends.
    endMinutes_ = static_cast<float>((seconds + 1) / kMinute);
    endSeconds_ = static_cast<float>((seconds + 1) % kMinute);
}

void Match::Start() {
    Module1& module = state_.module;
    world::PlaceBases(module.Bases, random_);
    state_.clockMinutes = state_.clockSeconds = state_.lastScoreSecond = 0;
    module.EnemyTargetBase = 0;
    module.PlayerScore = module.EnemyScore = 0;
    state_.playerBaseCount = state_.enemyBaseCount = 0;
    module.PlayerLeads = false;
    state_.playerKills = state_.playerLosses = state_.enemyKills = state_.enemyLosses = 0;
}

void Match::Restart() {
    world::MapGrid grid = std::move(state_.module.MapGrid);
    state_.module = Module1{};
    state_.module.MapGrid = std::move(grid);
    Start();
}

void Match::CreateRobots() {
    Module1& module = state_.module;
    units::Squads& squads = state_.squads;
    for (int16_t i = 0; i <= 5; ++i) {
        const StartPoint& p = kPlayerStart.at(static_cast<size_t>(i));
        module.PlayerRobots(i) = RobotRecord{};
        squads.PlayerUnits(i) = std::make_unique<units::clsRobot>(services_);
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
        if (mode_ == MatchMode::Versus)
            squads.EnemyUnits(i) =
                std::make_unique<units::clsRobot>(services_, units::Corner::BottomRight);
        else
            squads.EnemyUnits(i) = std::make_unique<units::ClsEnRobots>(services_);
        squads.EnemyUnits(i)->SetPosition(p.x, p.y);
        module.EnemyRobots(i).X = p.x;
        module.EnemyRobots(i).Y = p.y;
        module.EnemyRobots(i).Kind = p.kind;
    }
    // Init of a computer's robot also picks its first base; a player's waits for orders.
    for (int16_t i = 0; i <= 5; ++i) {
        squads.EnemyUnits(i)->Init(i);
        module.EnemyRobots(i).Alive = true;
    }
}

}  // namespace salvo
