#include "units/engagement.h"

#include <cmath>

#include "common/numeric.h"
#include "units/facing.h"

namespace salvo::units {

namespace {
/// The aim halves both points after adding the robot's own frame size to each; the facing
/// is the true one unless the two stand on one row, where the halved distance decides.
float AimCoordinate(int16_t frameSize, float position) {
    return std::fabs(static_cast<float>(frameSize) + position) / 2;
}
}  // namespace

void Engage(RobotBody& b, RobotArray& own, const RobotArray& opponents, const Armament& arms,
            int16_t& turnDir, const UnitServices& services) {
    RobotRecord& r = own(b.myIndex);
    for (int i = 0; i <= 5; ++i) {
        const RobotRecord& opponent = opponents(i);
        GetDistance(b, opponent.X, opponent.Y);
        b.enemyDistance = b.distance;
        if (b.distance > kEngageRange) {
            if (r.SavedOrderX > 0 && r.SavedOrderY > 0) {
                r.OrderX = r.SavedOrderX;
                r.OrderY = r.SavedOrderY;
                r.SavedOrderX = r.SavedOrderY = 0;
            }
            continue;
        }
        r.SavedOrderX = r.OrderX;
        r.SavedOrderY = r.OrderY;
        r.OrderX = b.posX;
        r.OrderY = b.posY;
        SetDestination(b, IntToInt16(r.OrderX), IntToInt16(r.OrderY), services.Tick());
        if (services.Tick() < b.lastFireTick + kSalvoIntervalMs) continue;
        b.lastFireTick = services.Tick();
        turnDir =
            FacingTowards(AimCoordinate(b.frameW, b.posX), AimCoordinate(b.frameH, b.posY),
                          AimCoordinate(b.frameW, opponent.X), AimCoordinate(b.frameH, opponent.Y));
        Turn(b, turnDir);
        if (r.Kind == 1) services.PlaySound(arms.kind1Sound);
        if (r.Kind == 2) services.PlaySound(arms.kind2Sound);
        shots::FireSalvo(own(b.myIndex), arms.muzzles, turnDir);
    }
}

}  // namespace salvo::units
