/*
 * Ends and redirects the straight legs robots walk. CheckArrival recognises the end of a leg,
 * FinishLeg then stops the robot on its order point or sends it on, and SteerTo starts a new leg
 * together with its facing.
 */
#include "units/legs.h"

#include "common/numeric.h"
#include "units/facing.h"

namespace salvo::units {

void SteerTo(RobotBody& b, int16_t& turnDir, float x, float y, int64_t tick) {
    SetDestination(b, IntToInt16(x), IntToInt16(y), tick);
    turnDir = FacingTowards(b.posX, b.posY, x, y);
    Turn(b, turnDir);
}

void FinishLeg(RobotBody& b, const RobotRecord& record, int16_t& turnDir, int64_t tick) {
    GetDistance(b, record.OrderX, record.OrderY);
    b.orderDistance = b.distance;
    if (b.distance > kArrivalSnap) {
        SteerTo(b, turnDir, record.OrderX, record.OrderY, tick);
        return;
    }
    // A leg ends on whole pixels and a step can overshoot it, so the exact, possibly fractional
    // order point is copied here.
    b.posX = record.OrderX;
    b.posY = record.OrderY;
    b.moving = false;
}

void CheckArrival(RobotBody& b, const RobotRecord& record, int16_t& turnDir, int64_t tick) {
    auto passed = [&b](int16_t dirX, int16_t dirY) {
        if (b.dirX != dirX || b.dirY != dirY) return false;
        // With dirX 1 and dirY 0 towards (300, 100), the leg is over once x >= 300 and y <= 100.
        const bool xDone = dirX == 1 ? b.posX >= b.destX : b.posX <= b.destX;
        const bool yDone = dirY == 1 ? b.posY >= b.destY : b.posY <= b.destY;
        return xDone && yDone;
    };
    if (passed(1, 1)) FinishLeg(b, record, turnDir, tick);
    if (passed(1, 0)) FinishLeg(b, record, turnDir, tick);
    if (passed(0, 1)) FinishLeg(b, record, turnDir, tick);
    if (passed(0, 0)) FinishLeg(b, record, turnDir, tick);
}

}  // namespace salvo::units
