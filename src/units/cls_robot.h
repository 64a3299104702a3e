// clsRobot: one of the player's six robots. It goes where the player sends it, fights what
// comes within range, burns out when destroyed and comes back near the top-left corner.
#pragma once

#include "units/robot_unit.h"
#include "units/unit_services.h"

namespace salvo::units {

/// The player's side has no errands of its own: its robots wait for orders.
class clsRobot final : public RobotUnit {
  public:
    explicit clsRobot(UnitServices& services);
};

}  // namespace salvo::units
