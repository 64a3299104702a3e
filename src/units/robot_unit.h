// What a robot object does, the same for both sides: the sprite, the legs, the fight, the wreck
// and the return to its corner. A side is a description (UnitSide) and, for the enemy, the
// errands it runs for itself; clsRobot and ClsEnRobots are the two sides.
#pragma once

#include <array>
#include <cstdint>

#include "records/robot_record.h"
#include "units/engagement.h"
#include "units/robot_body.h"
#include "units/unit_services.h"

namespace salvo::units {

/// What tells one side's robots from the other's, and where the side's shared values live.
struct UnitSide {
    RobotArray Module1::*own;          ///< the records of the robot's own side
    RobotArray Module1::*foes;         ///< the records of the robots it fights
    int16_t twinGunFrame;              ///< sprite frame size of kind 1, pixels
    int16_t heavyGunFrame;             ///< of any other kind
    int16_t startFacing;               ///< facing at start-up, into the world from the corner
    uint8_t Module1::*explosionSheet;  ///< the side's explosion sheet selector
    int16_t Module1::*drawX;           ///< the side's last-drawn position
    int16_t Module1::*drawY;
    Armament arms;
    float Module1::*sideStepX;  ///< the side-step point all robots of the side share
    float Module1::*sideStepY;
    float ownSideBox;  ///< half size of the box in which the side's robots give way
    /// Side-step offsets for the draws m = 1..4 (a draw of 5 uses the fourth).
    std::array<std::array<float, 2>, 4> sideSteps;
    bool cellsBlock;       ///< blocked map cells make the robot side-step and rule out points
    uint8_t owner;         ///< what a base the robot walks over becomes
    float spawnStart;      ///< first spawn point on both axes
    float spawnBox;        ///< another robot this close on both axes takes the point
    float spawnDirection;  ///< +1: the search walks right, away from the corner; -1: left
};

class RobotUnit {
  public:
    RobotUnit(const RobotUnit&) = delete;
    RobotUnit& operator=(const RobotUnit&) = delete;
    virtual ~RobotUnit() = default;

    /// Frame size by kind, start facing, fresh salvo list, then the side's first errand. The
    /// record's Kind must be set.
    void Init(int16_t Index);
    /// Back into play at the first free point of the search from the side's corner.
    void riposi(int16_t ind);
    /// Engages opposing robots within range.
    void UpdateAI();
    void UpdateAnimation();
    void Turn(int16_t Side);
    /// Where the pass leaves the robot: its record's exact position and the side's last-placed
    /// point. The window draws the sprite there.
    void Place(int16_t Index);
    /// One movement step; learns the robot's own index.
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
    /// One pass of the wreck; its end puts the robot back (riposi).
    void Burn(int16_t Index);

    const RobotBody& Body() const { return body_; }
    RobotBody& Body() { return body_; }

  protected:
    RobotUnit(UnitServices& services, const UnitSide& side) : services_(services), side_(side) {}

    // The errands a side runs for itself. Without any, a robot goes where it is sent: it
    // starts with no order, comes back facing into the world, waits while still and never
    // looks ahead or attacks.

    /// After the start of its life.
    virtual void StartErrand(int16_t /*Index*/, RobotRecord& /*r*/) {}
    /// After a respawn, record `r` in play again.
    virtual void NewErrand(RobotRecord& /*r*/) { Turn(side_.startFacing); }
    /// Whether a still robot's movement step runs at all.
    virtual bool TicksWhileStill() const { return false; }
    /// After the leg's end is checked: whether the rest of the step (advance, capture,
    /// side-steps) runs. Without errands it does, even when the leg has just ended.
    virtual bool TakesStep() { return true; }
    /// Whether a blocked cell ahead holds the robot back in this step of `e` seconds.
    virtual bool BlockedAhead(float /*e*/) { return false; }
    /// After the advance.
    virtual void Attack(RobotRecord& /*r*/) {}

    Module1& Match() const { return services_.module; }
    const UnitServices& Services() const { return services_; }

  private:
    RobotArray& Own() const;
    /// The moving part of UpdateMove: advance or turn at the side-step point, capture bases,
    /// give way to robots of the own side.
    void Step(RobotRecord& r);

    UnitServices& services_;
    const UnitSide& side_;
    RobotBody body_;
};

}  // namespace salvo::units
