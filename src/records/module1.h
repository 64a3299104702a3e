// The records every part of the match shares. The game owns one Module1 and hands it by
// reference to whoever needs it; every test builds a fresh one. The robot objects that read
// and write these records are not here but in units::Squads: the records lie below the units.
#pragma once

#include <cstdint>

#include "records/base_distance.h"
#include "records/robot_record.h"
#include "world/bases.h"
#include "world/map_grid.h"

namespace salvo {

struct Module1 {
    world::MapGrid MapGrid;  ///< map cells, read once at start-up
    world::BaseArray Bases;  ///< Bases(1..5)
    RobotArray PlayerRobots;
    RobotArray EnemyRobots;

    int16_t PlayerDrawX = 0;  ///< world position of the player robot drawn last
    int16_t PlayerDrawY = 0;
    int16_t EnemyDrawX = 0;  ///< the same for enemy robots
    int16_t EnemyDrawY = 0;

    int16_t PlayerScore = 0;
    int16_t EnemyScore = 0;
    bool PlayerLeads = false;  ///< EnemyScore < PlayerScore, refreshed every second

    uint8_t PlayerExplosionSheet = 0;  ///< which explosion picture player wrecks use
    uint8_t EnemyExplosionSheet = 0;
    int16_t EnemyTargetBase = 0;   ///< player base the attacking enemy heads for; 0 none yet
    BaseRankingArray BaseRanking;  ///< bases by distance from the enemy that ranked last

    /// The facing left by the last Getdir of any robot. Kept here, not handed back: an enemy
    /// robot whose first base is already owned turns to the facing the robot before it left.
    int16_t TurnDir = 0;
    float SideStepX = 0;  ///< side-step point of all player robots; -1, -1 when none
    float SideStepY = 0;
    float EnemySideStepX = 0;  ///< the same for all enemy robots
    float EnemySideStepY = 0;
};

}  // namespace salvo
