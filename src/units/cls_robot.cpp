#include "units/cls_robot.h"

#include "records/module1.h"

namespace salvo::units {

namespace {
/// Player robots give way to each other within 60 pixels and detour 36 pixels diagonally.
constexpr float kSideStep = 36;

const UnitSide& PlayerSide() {
    static const UnitSide side{
        .own = &Module1::PlayerRobots,
        .foes = &Module1::EnemyRobots,
        .twinGunFrame = 82,
        .heavyGunFrame = 72,
        .startFacing = 9,  // down and right, into the world
        .explosionSheet = &Module1::PlayerExplosionSheet,
        .drawX = &Module1::PlayerDrawX,
        .drawY = &Module1::PlayerDrawY,
        .arms = {.kind1Sound = 4, .kind2Sound = 6, .muzzles = shots::PlayerMuzzles()},
        .sideStepX = &Module1::SideStepX,
        .sideStepY = &Module1::SideStepY,
        .ownSideBox = 60,
        .sideSteps = {{{-kSideStep, kSideStep},
                       {-kSideStep, -kSideStep},
                       {kSideStep, -kSideStep},
                       {kSideStep, kSideStep}}},
        .cellsBlock = true,
        .owner = world::kPlayerOwned,
        .spawnStart = 190,
        .spawnBox = 72,
        .spawnDirection = +1,  // down and to the right, away from the top-left corner
    };
    return side;
}
}  // namespace

clsRobot::clsRobot(UnitServices& services) : RobotUnit(services, PlayerSide()) {}

}  // namespace salvo::units
