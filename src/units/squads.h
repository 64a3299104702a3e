// The robot objects of both sides, made at the first Paint. They live apart from Module1,
// whose records they read and write, because the records lie below the units. Red's robots
// are the computer's (ClsEnRobots) or, in a match of two players, a player's (clsRobot).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "common/bounded_array.h"
#include "units/cls_en_robots.h"
#include "units/cls_robot.h"

namespace salvo::units {

struct Squads {
    BoundedArray<std::unique_ptr<clsRobot>, 0, 5> PlayerUnits;
    BoundedArray<std::unique_ptr<RobotUnit>, 0, 5> EnemyUnits;

    /// Whether the robots are made: they are not while the title shows.
    bool Made() const { return PlayerUnits(0) != nullptr; }

    /// Player robot `i`; before the robots are made this is a run-time error, like any other
    /// access to something that does not exist (the window keeps clicks away until then).
    clsRobot& Player(int16_t i) const {
        const std::unique_ptr<clsRobot>& unit = PlayerUnits(i);
        if (!unit)
            throw std::runtime_error("player robot " + std::to_string(i) + " does not exist");
        return *unit;
    }
    /// Red robot `i`, in the same way.
    RobotUnit& Enemy(int16_t i) const {
        const std::unique_ptr<RobotUnit>& unit = EnemyUnits(i);
        if (!unit) throw std::runtime_error("red robot " + std::to_string(i) + " does not exist");
        return *unit;
    }
};

}  // namespace salvo::units
