// clsRobot: one of the player's six robots. It goes where the player sends it, fights what
// comes within range, burns out when destroyed and comes back near the top-left corner.
#pragma once

#include <cstdint>

#include "platform/pictures/surface.h"
#include "units/robot_body.h"
#include "units/unit_services.h"

namespace salvo::units {

class clsRobot {
  public:
    explicit clsRobot(UnitServices& services) : services_(services) {}

    /// Frame size by kind, start facing, fresh salvo list. The record's Kind must be set.
    void Init(int16_t Index);
    /// Back into play at the first free point of the search from (190, 190), facing 9.
    void riposi(int16_t ind);
    /// Engages enemy robots within range.
    void UpdateAI();
    void UpdateAnimation();
    void Turn(int16_t Side);
    void Draw(const platform::Surface& dds, platform::Surface& destSurface, int16_t Index);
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
    /// One pass of the wreck at screen point (x, y); its end puts the robot back (riposi).
    void Explosion(const platform::Surface& dds, platform::Surface& destSurface, int16_t x,
                   int16_t y, int16_t Index);

    const RobotBody& Body() const { return body_; }
    RobotBody& Body() { return body_; }

  private:
    UnitServices& services_;
    RobotBody body_;
};

}  // namespace salvo::units
