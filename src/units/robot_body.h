// The exact position, motion and sprite state of one robot, kept by its unit object, and the
// operations whose rule is the same for both sides.
#pragma once

#include <cstdint>

#include "platform/pictures/rect.h"

namespace salvo::units {

/// Walking speed of every robot, pixels per second.
inline constexpr float kRobotSpeed = 80;

struct RobotBody {
    float posX = 0;  ///< world x, pixels
    float posY = 0;  ///< world y, pixels
    float speed = kRobotSpeed;
    int16_t destX = 0;  ///< end point of the leg being travelled
    int16_t destY = 0;
    bool moving = false;  ///< a leg is being travelled
    float velX = 0;       ///< pixels per second
    float velY = 0;
    int16_t myIndex = 0;       ///< own index 0..5, learnt from the first UpdateMove
    int16_t animFrame = 1;     ///< walking frame, 1 or 2
    platform::Rect frameRect;  ///< source rectangle of the sprite frame shown
    double distance = 0;       ///< result of the last GetDistance
    double orderDistance = 0;  ///< distance to the order point at the last leg's end
    double enemyDistance = 0;  ///< distance to the opposing robot last examined
    int64_t lastAnimTick = 0;  ///< ms; tick of the last walking frame change
    int64_t lastMoveTick = 0;  ///< ms; tick of the last movement step or new leg
    int64_t lastFireTick = 0;  ///< ms; tick of the last salvo
    int16_t dirX = 0;          ///< 1 when the leg ends at larger x, 0 at smaller x
    int16_t dirY = 0;          ///< 1 when the leg ends at larger y, 0 at smaller y
    int16_t frameW = 0;        ///< sprite frame size, pixels
    int16_t frameH = 0;
    uint8_t explFrame = 0;      ///< explosion frame counter
    bool spawnToggleA = false;  ///< toggles of the respawn-point search
    bool spawnToggleB = true;
};

/// Shows facing `side`: its sprite row, column 0. animFrame keeps its value.
void Turn(RobotBody& b, int16_t side);
/// The facing last given to Turn.
int16_t GetTurn(const RobotBody& b);
/// Alternates the walking frame every 500 ms while moving; a still robot resets to frame 1.
void UpdateAnimation(RobotBody& b, int64_t tick);
/// Starts a leg to (x, y) at the robot's speed. A leg parallel to an axis is never started:
/// only the end point changes and the robot keeps the leg (or the standstill) it had.
void SetDestination(RobotBody& b, int16_t x, int16_t y, int64_t tick);
/// Straight-line distance to (x, y), left in `distance`.
void GetDistance(RobotBody& b, float x, float y);
/// Seconds since lastMoveTick.
float GetElapsedTime(const RobotBody& b, int64_t tick);
/// Places the robot at (x, y), standing, on walking frame 1.
void SetPosition(RobotBody& b, int16_t x, int16_t y);
inline void StopMovement(RobotBody& b) {
    b.moving = false;  // velocity and end point stay
}

}  // namespace salvo::units
