#include "units/unit_sides.h"

#include "records/module1.h"

namespace salvo::units {

namespace {
/// Blue's robots give way to each other within 60 pixels and detour 36 pixels diagonally.
constexpr float kBlueSideStep = 36;
/// The computer's robots give way within 82 pixels and detour 80 pixels diagonally.
constexpr float kRedSideStep = 80;
}  // namespace

const UnitSide& BlueSide() {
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
        .sideSteps = {{{-kBlueSideStep, kBlueSideStep},
                       {-kBlueSideStep, -kBlueSideStep},
                       {kBlueSideStep, -kBlueSideStep},
                       {kBlueSideStep, kBlueSideStep}}},
        .cellsBlock = true,
        .owner = world::kPlayerOwned,
        .spawnStart = 190,
        .spawnBox = 72,
        .spawnDirection = +1,  // down and to the right, away from the top-left corner
    };
    return side;
}

const UnitSide& RedSide() {
    static const UnitSide side{
        .own = &Module1::EnemyRobots,
        .foes = &Module1::PlayerRobots,
        .twinGunFrame = 82,
        .heavyGunFrame = 80,
        .startFacing = 21,  // up and left, into the world
        .explosionSheet = &Module1::EnemyExplosionSheet,
        .drawX = &Module1::EnemyDrawX,
        .drawY = &Module1::EnemyDrawY,
        .arms = {.kind1Sound = 5, .kind2Sound = 7, .muzzles = shots::EnemyMuzzles()},
        .sideStepX = &Module1::EnemySideStepX,
        .sideStepY = &Module1::EnemySideStepY,
        .ownSideBox = 82,
        .sideSteps = {{{-kRedSideStep, kRedSideStep},
                       {kRedSideStep, -kRedSideStep},
                       {-kRedSideStep, -kRedSideStep},
                       {kRedSideStep, kRedSideStep}}},
        .cellsBlock = false,  // it looks ahead instead (ClsEnRobots::BlockedAhead)
        .owner = world::kEnemyOwned,
        .spawnStart = 2380,
        .spawnBox = 82,
        .spawnDirection = -1,  // up and to the left, away from the bottom-right corner
    };
    return side;
}

const UnitSide& RedPlayerSide() {
    static const UnitSide side = [] {
        UnitSide red = RedSide();
        const UnitSide& blue = BlueSide();
        red.ownSideBox = blue.ownSideBox;
        red.sideSteps = blue.sideSteps;
        red.cellsBlock = blue.cellsBlock;
        return red;
    }();
    return side;
}

}  // namespace salvo::units
