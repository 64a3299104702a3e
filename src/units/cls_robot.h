// clsRobot: one of a player's six robots. It goes where its player sends it, fights what comes
// within range, burns out when destroyed and comes back near its corner. Blue's robots start
// at the top-left corner; in a match between two players red's start at the bottom-right one.
#pragma once

#include <cstdint>

#include "units/robot_unit.h"
#include "units/unit_services.h"

namespace salvo::units {

/// The corner a player's squad starts from and comes back to.
enum class Corner : uint8_t { TopLeft, BottomRight };

/// A player's side has no errands of its own: its robots wait for orders.
class clsRobot final : public RobotUnit {
  public:
    explicit clsRobot(UnitServices& services, Corner corner = Corner::TopLeft);
};

}  // namespace salvo::units
