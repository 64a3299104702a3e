// Arming a salvo at the muzzle points of a robot's facing.
#pragma once

#include <array>
#include <cstdint>

#include "records/robot_record.h"

namespace salvo::shots {

/// Offsets (dx, dy) from the robot's position of shots 1, 2 and 3, for each facing 0..23.
using MuzzleRow = std::array<std::array<float, 2>, 3>;
using MuzzleTable = std::array<MuzzleRow, 24>;

/// The muzzles of the player's sprites, and of the enemy's (their sprites differ).
const MuzzleTable& PlayerMuzzles();
const MuzzleTable& EnemyMuzzles();

/// Pixels a shot flies per pass.
inline constexpr float kShotSpeed = 50;

/// Fills the newest element of the robot's salvo list for facing `side`: all three positions
/// whatever the kind, then the flags of the guns its kind carries (1 and 3 for kind 1, 2
/// otherwise). A side outside 0..23 leaves the positions as they were.
void FireSalvo(RobotRecord& record, const MuzzleTable& muzzles, int16_t side);

}  // namespace salvo::shots
