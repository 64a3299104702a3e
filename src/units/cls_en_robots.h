// ClsEnRobots: one of the computer's six robots. It walks to bases of its own choosing,
// fights what comes within range and comes back near the bottom-right corner when destroyed.
#pragma once

#include <cstdint>

#include "records/robot_record.h"
#include "units/robot_unit.h"
#include "units/unit_services.h"

namespace salvo::units {

/// The enemy's side: its robots run errands of their own from base to base.
class ClsEnRobots final : public RobotUnit {
  public:
    explicit ClsEnRobots(UnitServices& services);

  private:
    /// Nothing put aside yet, and the first errand.
    void StartErrand(int16_t Index, RobotRecord& r) override;
    /// Nothing put aside, and a new errand.
    void NewErrand(RobotRecord& r) override;
    /// A still robot's step stamps its tick, and it wakes while the player leads.
    bool TicksWhileStill() const override { return true; }
    bool TakesStep() override;
    /// Stops in front of a blocked cell, and turns towards the order point when it can.
    bool BlockedAhead(float e) override;
    /// While the player leads: the errand becomes the player's nearest base.
    void Attack(RobotRecord& r) override;

    /// The first errand: one of the nearest bases, by index and a draw of chance.
    void ChooseStartBase(int16_t Index);
    /// The player's nearest base into EnemyTargetBase, if the player owns any.
    void FindTargetBase();
    /// The new errand after a respawn.
    void ChooseNewErrand(RobotRecord& r);
};

}  // namespace salvo::units
