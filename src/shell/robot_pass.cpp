// The robots' part of the pass: each robot thinks, moves, animates and is drawn, with its
// wreck, selection box, health bar and minimap dot; then every robot's shots fly.
#include "common/numeric.h"
#include "shell/form1.h"
#include "shell/robot_drawing.h"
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
int16_t DestroyedSound(int16_t first, uint8_t kind) {
    return kind == 1 ? first : static_cast<int16_t>(first + 1);
}
}  // namespace

struct RobotPassSide {
    RobotArray Module1::*records;
    units::RobotUnit& (*unit)(units::Squads& squads, int16_t i);
    Pictures::Picture Pictures::*twinGunSheet;   ///< sprite sheet of kind 1
    Pictures::Picture Pictures::*heavyGunSheet;  ///< of any other kind
    uint8_t Module1::*explosionSheet;
    bool selectable;  ///< the player picks these robots: their selection box is drawn
    /// The bar hangs from the record's exact position; otherwise from the rounded one the
    /// side's Draw left.
    bool barFromRecord;
    int32_t barBelowFeet;
    Pictures::Picture Pictures::*barFill;
    Pictures::Picture Pictures::*miniMapDot;
    int16_t Module1::*drawX;  ///< the side's last-drawn position
    int16_t Module1::*drawY;
    int16_t destroyedSound;  ///< slot of kind 1; any other kind plays the next one
    int16_t Form1::*losses;
    int16_t Form1::*foeKills;
};

namespace {
const RobotPassSide kPlayerPass = {
    .records = &Module1::PlayerRobots,
    .unit = [](units::Squads& s, int16_t i) -> units::RobotUnit& { return *s.PlayerUnits(i); },
    .twinGunSheet = &Pictures::surfRobot1,
    .heavyGunSheet = &Pictures::surfRobot,
    .explosionSheet = &Module1::PlayerExplosionSheet,
    .selectable = true,
    .barFromRecord = true,
    .barBelowFeet = kPlayerBarBelowFeet,
    .barFill = &Pictures::surfLife,
    .miniMapDot = &Pictures::surfMiniPlayer,
    .drawX = &Module1::PlayerDrawX,
    .drawY = &Module1::PlayerDrawY,
    .destroyedSound = 2,
    .losses = &Form1::playerLosses,
    .foeKills = &Form1::enemyKills,
};
const RobotPassSide kEnemyPass = {
    .records = &Module1::EnemyRobots,
    .unit = [](units::Squads& s, int16_t i) -> units::RobotUnit& { return *s.EnemyUnits(i); },
    .twinGunSheet = &Pictures::surfRobot0,
    .heavyGunSheet = &Pictures::surfRobot3,
    .explosionSheet = &Module1::EnemyExplosionSheet,
    .selectable = false,
    .barFromRecord = false,
    .barBelowFeet = kEnemyBarBelowFeet,
    .barFill = &Pictures::surfLife1,
    .miniMapDot = &Pictures::surfMiniEnemy,
    .drawX = &Module1::EnemyDrawX,
    .drawY = &Module1::EnemyDrawY,
    .destroyedSound = 0,
    .losses = &Form1::enemyLosses,
    .foeKills = &Form1::playerKills,
};
}  // namespace

void Form1::PlaySound(int16_t slot) {
    sound.PlaySound(slot);
}

void Form1::PlayerTurn(int16_t i) {
    RobotTurn(kPlayerPass, i);
}

void Form1::EnemyTurn(int16_t i) {
    RobotTurn(kEnemyPass, i);
}

void Form1::RobotTurn(const RobotPassSide& side, int16_t i) {
    units::RobotUnit& unit = side.unit(squads, i);
    RobotRecord& r = (module.*side.records)(i);
    Guarded([&] { unit.UpdateAI(); });
    Guarded([&] { unit.UpdateMove(i); });
    Guarded([&] { unit.UpdateAnimation(); });
    Guarded([&] { unit.Place(i); });
    Guarded([&] {
        const Pictures::Picture& sheet =
            r.Kind == 1 ? pictures.*side.twinGunSheet : pictures.*side.heavyGunSheet;
        DrawSprite(unit.Body(), r, *sheet, BackBuffer(), camera.ScrollX, camera.ScrollY);
    });
    if (!r.Alive) BurnWreck(unit, r, module.*side.explosionSheet, i);
    if (side.selectable) Guarded([&] { DrawSelectionBox(i); });
    if (!r.Alive) return;
    int32_t bx = 0, by = 0;
    Guarded([&] {
        if (side.barFromRecord) {
            bx = RoundToInt32(r.X - static_cast<float>(camera.ScrollX));
            by = RoundToInt32(r.Y - static_cast<float>(camera.ScrollY));
        } else {
            bx = module.*side.drawX - camera.ScrollX;
            by = module.*side.drawY - camera.ScrollY;
        }
    });
    LiveOverlays(side, i, bx, by + side.barBelowFeet);
}

void Form1::BurnWreck(units::RobotUnit& unit, const RobotRecord& r, const uint8_t& sheetSelector,
                      int16_t i) {
    // The position is read from the record before each call: the first may respawn the robot.
    auto burn = [&](const platform::Surface& sheet) {
        Guarded([&] {
            const int16_t ex = IntToInt16(r.X - static_cast<float>(camera.ScrollX));
            const int16_t ey = IntToInt16(r.Y - static_cast<float>(camera.ScrollY));
            DrawWreckCell(unit.Body(), sheet, BackBuffer(), ex, ey);
            unit.Burn(i);
        });
    };
    if (sheetSelector == 0) burn(*pictures.surfExplosion2);
    if (sheetSelector == 1) burn(*pictures.surfExplosion1);
}

void Form1::LiveOverlays(const RobotPassSide& side, int16_t i, int32_t bx, int32_t frameTop) {
    RobotRecord& r = (module.*side.records)(i);
    const platform::Surface& fill = *(pictures.*side.barFill);
    const int16_t drawX = module.*side.drawX;
    const int16_t drawY = module.*side.drawY;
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
        Guarded([&] { PlaySound(DestroyedSound(side.destroyedSound, r.Kind)); });
        side.unit(squads, i).StopMovement();
        r.Alive = false;
        Guarded([&] {
            this->*side.losses = CheckedInt16(this->*side.losses + 1);
            this->*side.foeKills = CheckedInt16(this->*side.foeKills + 1);
        });
    }
    // A spent bar has no width: the blit draws nothing.
    Guarded([&] { back.BltFast(bx - kHealthHalf + 1, frameTop + 1, fill, srcRect); });
    Guarded([&] {
        srcRect = {0, 0, kDotSize, kDotSize};
        back.BltFast(miniMapLeft + IntToInt32(drawX / kMiniMapScale),
                     miniMapTop + IntToInt32(drawY / kMiniMapScale), *(pictures.*side.miniMapDot),
                     srcRect);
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
        squads.Player(robot).GetPosition(ux, uy);
        DrawUnitBox(module.PlayerRobots(robot).Kind,
                    RoundToInt32(ux - static_cast<float>(camera.ScrollX)),
                    RoundToInt32(uy - static_cast<float>(camera.ScrollY)));
    } else if (i == controls.SelectedUnit && module.PlayerRobots(i).Alive) {
        DrawUnitBox(module.PlayerRobots(i).Kind, module.PlayerDrawX - camera.ScrollX,
                    module.PlayerDrawY - camera.ScrollY);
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
            RobotRecord& firer = module.EnemyRobots(i);
            shots::UpdateEnemyBullets(module, i);
            DrawShots(firer, firer.Kind == 1 ? *pictures.surfBullets : *pictures.surfSBullet,
                      BackBuffer(), camera.ScrollX, camera.ScrollY);
            shots::EndShotPass(firer);
        });
        Guarded([&] {
            RobotRecord& firer = module.PlayerRobots(i);
            shots::UpdatePlayerBullets(module, i);
            DrawShots(firer, firer.Kind == 1 ? *pictures.surfBulletR : *pictures.surfRBullet,
                      BackBuffer(), camera.ScrollX, camera.ScrollY);
            shots::EndShotPass(firer);
        });
    }
}

}  // namespace salvo
