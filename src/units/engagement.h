// Holding and firing at the nearest-numbered opposing robot in range, alike for both sides.
#pragma once

#include <cstdint>

#include "records/robot_record.h"
#include "shots/fire_salvo.h"
#include "units/robot_body.h"
#include "units/unit_services.h"

namespace salvo::units {

/// Opposing robots closer than this (inclusive) are engaged, pixels.
inline constexpr double kEngageRange = 250;
/// At most one salvo per this many milliseconds.
inline constexpr int64_t kSalvoIntervalMs = 150;

/// What differs between the sides when a robot fires.
struct Armament {
    int16_t kind1Sound;  ///< sound slot of a twin-gun salvo
    int16_t kind2Sound;  ///< sound slot of a heavy-gun salvo
    const shots::MuzzleTable& muzzles;
};

/// For each opposing robot in index order, alive or not: out of range puts a saved order
/// point back; in range saves the order point, holds the robot where it stands and, once
/// 150 ms have passed, turns to that robot, plays the gun and fires. `turnDir` receives the
/// aim. The robot's record is own(b.myIndex).
void Engage(RobotBody& b, RobotArray& own, const RobotArray& opponents, const Armament& arms,
            int16_t& turnDir, const UnitServices& services);

}  // namespace salvo::units
