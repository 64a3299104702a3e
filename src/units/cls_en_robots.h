// ClsEnRobots: one of the computer's six robots. It walks to bases of its own choosing,
// fights what comes within range and comes back near the bottom-right corner when destroyed.
#pragma once

#include <cstdint>

#include "match/robot_record.h"
#include "platform/pictures/surface.h"
#include "units/robot_body.h"
#include "units/unit_services.h"

namespace salvo::units {

class ClsEnRobots {
  public:
    explicit ClsEnRobots(UnitServices& services) : services_(services) {}

    /// Frame size by kind, start facing, fresh salvo list, first errand. Kind must be set.
    void Init(int16_t Index);
    /// Back into play near (2380, 2380) with a new errand.
    void riposi(int16_t ind);
    /// Engages player robots within range.
    void UpdateAI();
    void UpdateAnimation();
    void Turn(int16_t Side);
    void Draw(const platform::Surface& dds, platform::Surface& destSurface, int16_t Index);
    /// One movement tick: legs, the attack while the player leads, capture, side-steps.
    void UpdateMove(int16_t indice);
    void SetDestination(int16_t x, int16_t y);
    void GetDistance(float x, float y);
    void SetPosition(int16_t x, int16_t y);
    void GetDestination(float& xOut, float& yOut) const;
    void GetPosition(float& xOut, float& yOut) const;
    int16_t GetTurn() const;
    void StopMovement();
    /// The robots share the game's clock: there is nothing of their own to release.
    void Destroy() {}
    /// The facing from one point to another, left in TurnDir.
    void Getdir(float orgx, float orgy, float tarx, float tary);
    /// One pass of the wreck at screen point (x, y); its end puts the robot back (riposi).
    void Explosion(const platform::Surface& dds, platform::Surface& destSurface, int16_t x,
                   int16_t y, int16_t Index);

    const RobotBody& Body() const { return body_; }
    RobotBody& Body() { return body_; }

  private:
    /// The first errand: one of the nearest bases, by index and a draw of chance.
    void ChooseStartBase(int16_t Index);
    /// The player's nearest base into EnemyTargetBase, if the player owns any.
    void FindTargetBase();
    /// Stops in front of a blocked cell, and turns towards the order point when it can.
    bool BlockedAhead(float e);
    /// The new errand after a respawn.
    void ChooseNewErrand(RobotRecord& r);

    UnitServices& services_;
    RobotBody body_;
};

}  // namespace salvo::units
