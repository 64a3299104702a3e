// The robots' part of the pass: each robot thinks, moves, animates and is drawn, with its
// wreck, selection box, health bar and minimap dot; then every robot's shots fly.
#include "common/numeric.h"
#include "shell/form1.h"
#include "shots/shot_pass.h"

namespace salvo {

namespace {
constexpr int32_t kHealthWidth = 71;  ///< a full health bar, pixels
constexpr int32_t kHealthHeight = 4;
constexpr int32_t kHealthFrameW = 73;  ///< the frame around it
constexpr int32_t kHealthFrameH = 5;
constexpr int32_t kHealthHalf = 36;
constexpr int32_t kPlayerBarBelowFeet = 15;  ///< the enemy's bar sits 5 pixels higher
constexpr int32_t kEnemyBarBelowFeet = 10;
constexpr double kMiniMapScale = 33;  ///< world pixels per minimap pixel
constexpr int32_t kDotSize = 2;

/// Destruction sounds: enemy kinds 1 and 2 in slots 0 and 1, the player's in 2 and 3.
int16_t DestroyedSound(bool playerSide, uint8_t kind) {
    const int16_t first = playerSide ? 2 : 0;
    return kind == 1 ? first : static_cast<int16_t>(first + 1);
}
}  // namespace

void Form1::PlaySound(int16_t slot) {
    sound.PlaySound(slot);
}

void Form1::PlayerTurn(int16_t i) {
    units::clsRobot& unit = *squads.PlayerUnits(i);
    RobotRecord& r = module.PlayerRobots(i);
    Guarded([&] { unit.UpdateAI(); });
    Guarded([&] { unit.UpdateMove(i); });
    Guarded([&] { unit.UpdateAnimation(); });
    Guarded([&] {
        unit.Draw(r.Kind == 1 ? *pictures.surfRobot1 : *pictures.surfRobot, BackBuffer(), i);
    });
    if (!r.Alive) BurnWreck(unit, r, module.PlayerExplosionSheet, i);
    Guarded([&] { DrawSelectionBox(i); });
    if (!r.Alive) return;
    // The player's bar hangs from the record's exact position, the enemy's from its rounded one.
    int32_t bx = 0, by = 0;
    Guarded([&] {
        bx = RoundToInt32(r.X - static_cast<float>(module.ScrollX));
        by = RoundToInt32(r.Y - static_cast<float>(module.ScrollY));
    });
    LiveOverlays(i, true, bx, by + kPlayerBarBelowFeet);
}

void Form1::EnemyTurn(int16_t i) {
    units::ClsEnRobots& unit = *squads.EnemyUnits(i);
    RobotRecord& r = module.EnemyRobots(i);
    Guarded([&] { unit.UpdateAI(); });
    Guarded([&] { unit.UpdateMove(i); });
    Guarded([&] { unit.UpdateAnimation(); });
    Guarded([&] {
        unit.Draw(r.Kind == 1 ? *pictures.surfRobot0 : *pictures.surfRobot3, BackBuffer(), i);
    });
    if (!r.Alive) BurnWreck(unit, r, module.EnemyExplosionSheet, i);
    if (!r.Alive) return;
    const int32_t bx = module.EnemyDrawX - module.ScrollX;
    const int32_t by = module.EnemyDrawY - module.ScrollY;
    LiveOverlays(i, false, bx, by + kEnemyBarBelowFeet);
}

template <class Unit>
void Form1::BurnWreck(Unit& unit, const RobotRecord& r, const uint8_t& sheetSelector, int16_t i) {
    // The position is read from the record before each call: the first may respawn the robot.
    auto burn = [&](const platform::Surface& sheet) {
        Guarded([&] {
            const int16_t ex = IntToInt16(r.X - static_cast<float>(module.ScrollX));
            const int16_t ey = IntToInt16(r.Y - static_cast<float>(module.ScrollY));
            unit.Explosion(sheet, BackBuffer(), ex, ey, i);
        });
    };
    if (sheetSelector == 0) burn(*pictures.surfExplosion2);
    if (sheetSelector == 1) burn(*pictures.surfExplosion1);
}

void Form1::LiveOverlays(int16_t i, bool playerSide, int32_t bx, int32_t frameTop) {
    RobotRecord& r = playerSide ? module.PlayerRobots(i) : module.EnemyRobots(i);
    const platform::Surface& fill = playerSide ? *pictures.surfLife : *pictures.surfLife1;
    const int16_t drawX = playerSide ? module.PlayerDrawX : module.EnemyDrawX;
    const int16_t drawY = playerSide ? module.PlayerDrawY : module.EnemyDrawY;
    platform::Surface& back = BackBuffer();
    Guarded([&] {
        srcRect = {0, 0, kHealthFrameW, 1};
        back.BltFast(bx - kHealthHalf, frameTop, *pictures.surfHLine, srcRect);
        back.BltFast(bx - kHealthHalf, frameTop + kHealthFrameH, *pictures.surfHLine, srcRect);
        srcRect = {0, 0, 1, kHealthFrameH};
        back.BltFast(bx - kHealthHalf, frameTop, *pictures.surfVLine, srcRect);
        back.BltFast(bx + kHealthHalf, frameTop, *pictures.surfVLine, srcRect);
    });
    Guarded([&] { srcRect = {0, 0, RoundToInt32(kHealthWidth - r.Damage), kHealthHeight}; });
    if (srcRect.Right < 1) {
        // Destroyed now: from the next pass on the wreck burns until it is put back.
        Guarded([&] { PlaySound(DestroyedSound(playerSide, r.Kind)); });
        if (playerSide)
            squads.PlayerUnits(i)->StopMovement();
        else
            squads.EnemyUnits(i)->StopMovement();
        r.Alive = false;
        Guarded([&] {
            if (playerSide) {
                playerLosses = CheckedInt16(playerLosses + 1);
                enemyKills = CheckedInt16(enemyKills + 1);
            } else {
                enemyLosses = CheckedInt16(enemyLosses + 1);
                playerKills = CheckedInt16(playerKills + 1);
            }
        });
    }
    // A spent bar has no width: the blit draws nothing.
    Guarded([&] { back.BltFast(bx - kHealthHalf + 1, frameTop + 1, fill, srcRect); });
    Guarded([&] {
        srcRect = {0, 0, kDotSize, kDotSize};
        const platform::Surface& dot =
            playerSide ? *pictures.surfMiniPlayer : *pictures.surfMiniEnemy;
        back.BltFast(miniMapLeft + IntToInt32(drawX / kMiniMapScale),
                     miniMapTop + IntToInt32(drawY / kMiniMapScale), dot, srcRect);
    });
}

void Form1::DrawSelectionBox(int16_t i) {
    if (controls.groupSelected) {
        // Entry i + 1 of the group belongs to turn i.
        const size_t entry = static_cast<size_t>(i) + 1;
        if (entry >= controls.selection.size()) return;
        const int16_t robot = controls.selection.at(entry);
        if (!module.PlayerRobots(robot).Alive) return;
        float ux = 0, uy = 0;
        squads.PlayerUnits(robot)->GetPosition(ux, uy);
        DrawUnitBox(module.PlayerRobots(robot).Kind,
                    RoundToInt32(ux - static_cast<float>(module.ScrollX)),
                    RoundToInt32(uy - static_cast<float>(module.ScrollY)));
    } else if (i == controls.SelectedUnit && module.PlayerRobots(i).Alive) {
        DrawUnitBox(module.PlayerRobots(i).Kind, module.PlayerDrawX - module.ScrollX,
                    module.PlayerDrawY - module.ScrollY);
    }
}

void Form1::DrawUnitBox(uint8_t kind, int32_t px, int32_t py) {
    // The heavy-gun robots are smaller: their box is 73 x 76, the twin-gun robots' 75 x 86.
    const bool heavy = kind == 2;
    const int32_t half = heavy ? 36 : 37;
    const int32_t above = heavy ? 65 : 75;
    constexpr int32_t kBelow = 10;
    platform::Surface& back = BackBuffer();
    srcRect = {0, 0, heavy ? 73 : 74, 1};
    back.BltFast(px - half, py - above, *pictures.surfHLine, srcRect);
    back.BltFast(px - half, py + kBelow, *pictures.surfHLine, srcRect);
    srcRect = {0, 0, 1, above + kBelow};
    back.BltFast(px - half, py - above, *pictures.surfVLine, srcRect);
    back.BltFast(px + half, py - above, *pictures.surfVLine, srcRect);
}

void Form1::FlyAllShots() {
    // Enemy and player shots alternate by index; each pass sees the damage of those before.
    for (int16_t i = 0; i <= 5; ++i) {
        Guarded([&] {
            const platform::Surface& picture =
                module.EnemyRobots(i).Kind == 1 ? *pictures.surfBullets : *pictures.surfSBullet;
            shots::UpdateEnemyBullets(module, picture, BackBuffer(), i);
        });
        Guarded([&] {
            const platform::Surface& picture =
                module.PlayerRobots(i).Kind == 1 ? *pictures.surfBulletR : *pictures.surfRBullet;
            shots::UpdatePlayerBullets(module, picture, BackBuffer(), i);
        });
    }
}

}  // namespace salvo
