// The two sides' descriptions: blue, from the top-left corner, and red, from the bottom-right.
#pragma once

#include "units/robot_unit.h"

namespace salvo::units {

/// Blue: the player's robots against the computer, and the host's in a match of two.
const UnitSide& BlueSide();
/// Red as the computer plays it: it looks ahead for blocked cells instead of stepping round
/// them, and gives way in a wider box.
const UnitSide& RedSide();
/// Red when a player commands it: red's records, pictures, sounds and corner, with blue's
/// rules of movement, so that both players' robots walk and give way alike.
const UnitSide& RedPlayerSide();

}  // namespace salvo::units
