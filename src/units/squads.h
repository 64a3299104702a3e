// The robot objects of both sides, made at the first Paint. They live apart from Module1,
// whose records they read and write, because the records lie below the units.
#pragma once

#include <memory>

#include "common/bounded_array.h"
#include "units/cls_en_robots.h"
#include "units/cls_robot.h"

namespace salvo::units {

struct Squads {
    BoundedArray<std::unique_ptr<clsRobot>, 0, 5> PlayerUnits;
    BoundedArray<std::unique_ptr<ClsEnRobots>, 0, 5> EnemyUnits;
};

}  // namespace salvo::units
