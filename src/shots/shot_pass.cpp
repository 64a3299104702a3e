#include "shots/shot_pass.h"

#include <array>
#include <cmath>

#include "common/game_math.h"
#include "common/numeric.h"
#include "records/module1.h"

namespace salvo::shots {

namespace {
constexpr float kTwinGunDamage = 0.1f;  ///< shots 1 and 3
constexpr float kHeavyDamage = 0.2f;    ///< shot 2

struct Step {
    double x;
    double y;
};

double Sin(double degrees) {
    return common::ShotSine(degrees);
}
double Cos(double degrees) {
    return common::ShotCosine(degrees);
}

/// Per-pass step of a shot of speed `s` in each facing, from its angle to the vertical axis.
/// The oblique facings use 14, 29, 59 and 74 degrees, and the diagonals a full step on both
/// axes, as the shots have always flown.
Step FlightStep(uint8_t direction, double s) {
    static constexpr std::array<double, 6> kRising = {0, 14, 29, 45, 59, 74};
    const int quadrant = direction / 6;  // 0 up-right, 1 right-down, 2 down-left, 3 left-up
    const int within = direction % 6;
    // Quadrants 1 and 3 start on the horizontal axis, so their angle to the vertical falls
    // through the same values: 90, 74, 59, 45, 29, 14.
    const double angle = quadrant % 2 == 0 ? kRising[static_cast<size_t>(within)]
                         : within == 0     ? 90
                                           : kRising[static_cast<size_t>(6 - within)];
    double x, y;
    if (angle == 0) {
        x = 0, y = s;
    } else if (angle == 90) {
        x = s, y = 0;
    } else if (angle == 45) {
        x = s, y = s;
    } else {
        x = s * Sin(angle), y = s * Cos(angle);
    }
    const double xSign = quadrant < 2 ? 1 : -1;
    const double ySign = quadrant == 1 || quadrant == 2 ? 1 : -1;
    return {xSign * x, ySign * y};
}

struct Shot {
    float& x;
    float& y;
    bool& alive;
    float damage;
};

void Move(Shot shot, const Step& step) {
    shot.x = static_cast<float>(shot.x + step.x);
    shot.y = static_cast<float>(shot.y + step.y);
}

void CheckRange(Shot shot, const RobotRecord& firer) {
    const double dx = std::fabs(static_cast<double>(shot.x) - firer.X);
    const double dy = std::fabs(static_cast<double>(shot.y) - firer.Y);
    if (std::sqrt(dx * dx + dy * dy) > kShotRange) shot.alive = false;
}

void CheckHit(Shot shot, RobotRecord& target, float h) {
    const float left = target.X - h, right = target.X + h;
    const float top = target.Y - h, bottom = target.Y + h;
    if (left <= shot.x && shot.x <= right && top <= shot.y && shot.y <= bottom) {
        target.Damage = static_cast<float>(static_cast<double>(target.Damage) + shot.damage);
        shot.alive = false;
    }
}
}  // namespace

void FlyShots(RobotRecord& firer, RobotArray& targets, const ShotSide& side) {
    const bool twinGun = firer.Kind == 1;
    const size_t n = firer.Bullets.size();  // read once: the list grows only at the end
    for (size_t i = 0; i < n; ++i) {
        BulletRecord& b = firer.Bullets[i];
        const Shot shot1{b.X1, b.Y1, b.Alive1, kTwinGunDamage};
        const Shot shot2{b.X2, b.Y2, b.Alive2, kHeavyDamage};
        const Shot shot3{b.X3, b.Y3, b.Alive3, kTwinGunDamage};
        const std::array<Shot, 3> testOrder = {shot1, shot3, shot2};

        if (b.Direction < 24) {
            const Step step = FlightStep(b.Direction, b.ShotSpeed);
            if (twinGun) {
                if (b.Alive1) Move(shot1, step);
                if (b.Alive3) Move(shot3, step);
            } else if (b.Alive2) {
                Move(shot2, step);
            }
        }
        for (const Shot& s : testOrder) CheckRange(s, firer);
        if (b.Filled)
            for (RobotRecord& target : targets)
                for (const Shot& s : testOrder) CheckHit(s, target, side.hitBox);
    }
}

void EndShotPass(RobotRecord& firer) {
    firer.Bullets.emplace_back();
    if (firer.Bullets.size() - 1 > kListLimit) firer.Bullets.assign(1, BulletRecord{});
}

void UpdatePlayerBullets(Module1& m, int16_t Index) {
    FlyShots(m.PlayerRobots(Index), m.EnemyRobots, kPlayerShots);
}

void UpdateEnemyBullets(Module1& m, int16_t Index) {
    FlyShots(m.EnemyRobots(Index), m.PlayerRobots, kEnemyShots);
}

}  // namespace salvo::shots
