/*
 * Resets a robot's body and record at the start of its life, and supplies the overlap test and the
 * single step from which the respawn search is built. The caller flips toggle A between steps.
 */
#include "units/unit_life.h"

namespace salvo::units {

namespace {
constexpr float kSpawnStep = 100;
}

void InitUnit(RobotBody& b, RobotRecord& record, int16_t frameSize, int16_t startFacing,
              uint8_t& sheetSelector) {
    b.frameW = b.frameH = frameSize;
    b.speed = kRobotSpeed;
    b.frameRect.Right = b.frameRect.Bottom = frameSize;
    b.animFrame = 1;
    b.explFrame = 0;
    sheetSelector = 0;
    // Needs the frame size set above, since the sprite row is the facing times frameH.
    Turn(b, startFacing);
    b.spawnToggleB = true;
    b.spawnToggleA = false;
    record.Bullets.assign(1, BulletRecord{});
}

bool SpawnOverlaps(const RobotRecord& record, const RobotRecord& other, float box) {
    return other.X - box <= record.X && record.X <= other.X + box && other.Y - box <= record.Y &&
           record.Y <= other.Y + box;
}

bool SpawnOverlapsAny(const RobotArray& side, int16_t ind, float box) {
    for (int j = 0; j <= 5; ++j)
        if (j != ind && SpawnOverlaps(side(ind), side(j), box)) return true;
    return false;
}

void SpawnSearchStep(RobotBody& b, float sx) {
    const float step = sx * kSpawnStep;
    if (b.spawnToggleA) {
        b.posX += step;
        b.posY -= step;
        b.spawnToggleB = !b.spawnToggleB;
        // From (100, 100) with sx 1 and fresh toggles, failed points lead to (200, 200), (200,
        // 200) again, (300, 300), then (400, 200).
        if (!b.spawnToggleB) {
            b.posX -= step;
            b.posY += step;
        }
    } else {
        b.posX += step;
        b.posY += step;
    }
}

}  // namespace salvo::units
