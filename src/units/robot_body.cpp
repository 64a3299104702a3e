/*
 * Computes one robot's motion and sprite rectangle from the tick its callers pass in.
 * SetDestination turns a target into velocity and direction, which the movement step applies over
 * GetElapsedTime. Turn picks the sprite row and UpdateAnimation the column.
 */
#include "units/robot_body.h"

#include <cmath>

#include "common/numeric.h"

namespace salvo::units {

namespace {
constexpr int64_t kAnimFrameMs = 500;
}

void Turn(RobotBody& b, int16_t side) {
    const int32_t top = int32_t{side} * b.frameH;
    b.frameRect = {0, top, b.frameW, top + b.frameH};
}

int16_t GetTurn(const RobotBody& b) {
    // Inverts the row offset set by Turn, so frameH must be set first: top 240 with 40-pixel
    // frames gives facing 6.
    return RoundToInt16(static_cast<double>(b.frameRect.Top) / b.frameH);
}

void UpdateAnimation(RobotBody& b, int64_t tick) {
    if (!b.moving) {
        b.animFrame = 1;  // the frame rectangle keeps the column it showed
        return;
    }
    if (tick < b.lastAnimTick + kAnimFrameMs) return;
    b.lastAnimTick = tick;
    b.animFrame = b.animFrame == 2 ? 1 : static_cast<int16_t>(b.animFrame + 1);
    // Frame 2 of a 40-pixel sprite spans 40 to 80; the row chosen by Turn is left alone.
    b.frameRect.Left = int32_t{b.frameW} * b.animFrame - b.frameW;
    b.frameRect.Right = b.frameRect.Left + b.frameW;
}

void SetDestination(RobotBody& b, int16_t x, int16_t y, int64_t tick) {
    b.destX = x;
    b.destY = y;
    const double ddx = std::fabs(x - static_cast<double>(b.posX));
    const double ddy = std::fabs(y - static_cast<double>(b.posY));
    if (ddx == 0 || ddy == 0) return;
    const double dist = std::sqrt(ddx * ddx + ddy * ddy);
    // Offsets of 30 and 40 give distance 50 and shares 0.6 and 0.8, so at speed 80 the velocity is
    // 48 and 64.
    const auto ux = static_cast<float>(ddx / dist);
    const auto uy = static_cast<float>(ddy / dist);
    if (x > b.posX) {
        b.dirX = 1;
        b.velX = ux * b.speed;
    } else if (x < b.posX) {
        b.dirX = 0;
        b.velX = -(ux * b.speed);
    }
    if (y > b.posY) {
        b.dirY = 1;
        b.velY = uy * b.speed;
    } else if (y < b.posY) {
        b.dirY = 0;
        b.velY = -(uy * b.speed);
    }
    b.moving = true;
    // Restarts the elapsed time; otherwise the first step would cover the whole standstill at
    // once.
    b.lastMoveTick = tick;
}

void GetDistance(RobotBody& b, float x, float y) {
    const double dx = static_cast<double>(x) - b.posX;
    const double dy = static_cast<double>(y) - b.posY;
    b.distance = std::sqrt(dx * dx + dy * dy);
}

float GetElapsedTime(const RobotBody& b, int64_t tick) {
    return static_cast<float>(static_cast<double>(tick - b.lastMoveTick) / 1000);
}

void SetPosition(RobotBody& b, int16_t x, int16_t y) {
    b.posX = x;
    b.posY = y;
    b.animFrame = 1;
    StopMovement(b);
}

}  // namespace salvo::units
