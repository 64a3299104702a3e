/*
 * Hands the shared robot base the side description matching the given corner.
 */
#include "units/cls_robot.h"

#include "units/unit_sides.h"

namespace salvo::units {

clsRobot::clsRobot(UnitServices& services, Corner corner)
    : RobotUnit(services, corner == Corner::TopLeft ? BlueSide() : RedPlayerSide()) {}

}  // namespace salvo::units
