// One flight pass over a robot's salvo list: move, range, hits, growth and reset.
#pragma once

#include <cstdint>

#include "records/robot_record.h"

namespace salvo {
struct Module1;
}

namespace salvo::shots {

/// How far a shot flies from its firer before it dies, pixels.
inline constexpr double kShotRange = 300;
/// The list is re-created once its upper bound passes this, dropping every salvo in it.
inline constexpr size_t kListLimit = 20;

/// Which side fires: the half size of the target's hit box differs.
struct ShotSide {
    float hitBox;  ///< 80 for the player's shots, 70 for the enemy's
};
inline constexpr ShotSide kPlayerShots{80};
inline constexpr ShotSide kEnemyShots{70};

/// Flies every salvo of `firer` once. Shots of a filled element hit `targets` through their
/// positions alone: spent shots and unarmed slots inside a box keep damaging it every pass.
/// A blank element, which no salvo has filled, hits nothing. The window draws the live shots
/// next, before EndShotPass.
void FlyShots(RobotRecord& firer, RobotArray& targets, const ShotSide& side);
/// The end of a firer's shot pass: a blank element joins its list, and the list is re-created
/// once it has grown past its limit.
void EndShotPass(RobotRecord& firer);
/// The flight of player robot `Index`'s salvoes at the enemy robots, and the reverse.
void UpdatePlayerBullets(Module1& m, int16_t Index);
void UpdateEnemyBullets(Module1& m, int16_t Index);

}  // namespace salvo::shots
