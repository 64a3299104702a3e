// What every part of the game reads and writes of a robot.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bounded_array.h"
#include "records/bullet_record.h"

namespace salvo {

struct RobotRecord {
    float X = 0;         ///< world x as of the robot's last Draw (or its respawn point)
    float Y = 0;         ///< world y, growing downwards
    bool Alive = false;  ///< in play: drawn and hit-able
    uint8_t Kind = 0;    ///< 1 twin guns, 2 one heavy gun
    float Damage = 0;    ///< damage taken since the robot last entered play
    float OrderX = 0;    ///< order point: where the robot is to go and stay
    float OrderY = 0;
    float SavedOrderX = 0;  ///< order point put aside during a fight; 0 when none
    float SavedOrderY = 0;
    std::vector<BulletRecord> Bullets;  ///< the salvo list
};

/// PlayerRobots(0..5) and EnemyRobots(0..5).
using RobotArray = BoundedArray<RobotRecord, 0, 5>;

}  // namespace salvo
