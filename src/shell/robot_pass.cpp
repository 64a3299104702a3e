// What the window draws while the match takes its step: each robot with its wreck, selection
// box, health bar and minimap dot, the status texts, then every robot's live shots.
#include "common/numeric.h"
#include "shell/form1.h"
#include "shell/robot_drawing.h"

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
}  // namespace

/// How the window shows the robots of one side.
struct RobotPassSide {
    RobotArray Module1::*records;
    const units::RobotUnit& (*unit)(const units::Squads& squads, int16_t i);
    Pictures::Picture Pictures::*twinGunSheet;   ///< sprite sheet of kind 1
    Pictures::Picture Pictures::*heavyGunSheet;  ///< of any other kind
    /// The bar hangs from the record's exact position; otherwise from the rounded one the
    /// side's last placing left.
    bool barFromRecord;
    int32_t barBelowFeet;
    Pictures::Picture Pictures::*barFill;
    Pictures::Picture Pictures::*miniMapDot;
    int16_t Module1::*drawX;  ///< the side's last-placed position
    int16_t Module1::*drawY;
    Pictures::Picture Pictures::*twinGunShots;  ///< the live shots of kind 1
    Pictures::Picture Pictures::*heavyGunShots;
};

namespace {
const RobotPassSide kPlayerPass = {
    .records = &Module1::PlayerRobots,
    .unit = [](const units::Squads& s, int16_t i) -> const units::RobotUnit& {
        return *s.PlayerUnits(i);
    },
    .twinGunSheet = &Pictures::surfRobot1,
    .heavyGunSheet = &Pictures::surfRobot,
    .barFromRecord = true,
    .barBelowFeet = kPlayerBarBelowFeet,
    .barFill = &Pictures::surfLife,
    .miniMapDot = &Pictures::surfMiniPlayer,
    .drawX = &Module1::PlayerDrawX,
    .drawY = &Module1::PlayerDrawY,
    .twinGunShots = &Pictures::surfBulletR,
    .heavyGunShots = &Pictures::surfRBullet,
};
const RobotPassSide kEnemyPass = {
    .records = &Module1::EnemyRobots,
    .unit = [](const units::Squads& s, int16_t i) -> const units::RobotUnit& {
        return *s.EnemyUnits(i);
    },
    .twinGunSheet = &Pictures::surfRobot0,
    .heavyGunSheet = &Pictures::surfRobot3,
    .barFromRecord = false,
    .barBelowFeet = kEnemyBarBelowFeet,
    .barFill = &Pictures::surfLife1,
    .miniMapDot = &Pictures::surfMiniEnemy,
    .drawX = &Module1::EnemyDrawX,
    .drawY = &Module1::EnemyDrawY,
    .twinGunShots = &Pictures::surfBullets,
    .heavyGunShots = &Pictures::surfSBullet,
};

const RobotPassSide& PassOf(Side side) {
    return side == Side::Player ? kPlayerPass : kEnemyPass;
}
}  // namespace

void Form1::PlaySound(int16_t slot) {
    sound.PlaySound(slot);
}

void Form1::RobotPlaced(Side which, int16_t i) {
    const RobotPassSide& side = PassOf(which);
    const MatchState& s = match.State();
    const RobotRecord& r = (s.module.*side.records)(i);
    Guarded([&] {
        const Pictures::Picture& sheet =
            r.Kind == 1 ? pictures.*side.twinGunSheet : pictures.*side.heavyGunSheet;
        DrawSprite(side.unit(s.squads, i).Body(), r, *sheet, BackBuffer(), camera.ScrollX,
                   camera.ScrollY);
    });
}

void Form1::WreckBurning(Side which, int16_t i, uint8_t sheet) {
    const RobotPassSide& side = PassOf(which);
    const MatchState& s = match.State();
    // The position is read from the record before each cell: the first may respawn the robot.
    const RobotRecord& r = (s.module.*side.records)(i);
    Guarded([&] {
        const int16_t ex = IntToInt16(r.X - static_cast<float>(camera.ScrollX));
        const int16_t ey = IntToInt16(r.Y - static_cast<float>(camera.ScrollY));
        const platform::Surface& cells =
            sheet == 0 ? *pictures.surfExplosion2 : *pictures.surfExplosion1;
        DrawWreckCell(side.unit(s.squads, i).Body(), cells, BackBuffer(), ex, ey);
    });
}

Form1::BarPoint Form1::HealthBarPoint(const RobotPassSide& side, int16_t i) {
    const Module1& m = match.State().module;
    const RobotRecord& r = (m.*side.records)(i);
    BarPoint p;
    Guarded([&] {
        if (side.barFromRecord) {
            p.x = RoundToInt32(r.X - static_cast<float>(camera.ScrollX));
            p.y = RoundToInt32(r.Y - static_cast<float>(camera.ScrollY));
        } else {
            p.x = m.*side.drawX - camera.ScrollX;
            p.y = m.*side.drawY - camera.ScrollY;
        }
    });
    p.y += side.barBelowFeet;
    return p;
}

void Form1::RobotStanding(Side which, int16_t i) {
    const RobotPassSide& side = PassOf(which);
    // The local player picks their own side's robots: their selection boxes are drawn.
    if (which == localSide_) Guarded([&] { DrawSelectionBox(which, i); });
    if (!(match.State().module.*side.records)(i).Alive) return;
    const BarPoint bar = HealthBarPoint(side, i);
    platform::Surface& back = BackBuffer();
    Guarded([&] {
        srcRect = {0, 0, kHealthFrameW, 1};
        back.BltFast(bar.x - kHealthHalf, bar.y, *pictures.surfHLine, srcRect);
        back.BltFast(bar.x - kHealthHalf, bar.y + kHealthFrameH, *pictures.surfHLine, srcRect);
        srcRect = {0, 0, 1, kHealthFrameH};
        back.BltFast(bar.x - kHealthHalf, bar.y, *pictures.surfVLine, srcRect);
        back.BltFast(bar.x + kHealthHalf, bar.y, *pictures.surfVLine, srcRect);
    });
}

void Form1::RobotCounted(Side which, int16_t i) {
    const RobotPassSide& side = PassOf(which);
    const Module1& m = match.State().module;
    const RobotRecord& r = (m.*side.records)(i);
    const BarPoint bar = HealthBarPoint(side, i);
    platform::Surface& back = BackBuffer();
    Guarded([&] { srcRect = {0, 0, RoundToInt32(kHealthWidth - r.Damage), kHealthHeight}; });
    // A spent bar has no width: the blit draws nothing.
    Guarded([&] {
        back.BltFast(bar.x - kHealthHalf + 1, bar.y + 1, *(pictures.*side.barFill), srcRect);
    });
    Guarded([&] {
        srcRect = {0, 0, kDotSize, kDotSize};
        back.BltFast(miniMapLeft + IntToInt32(m.*side.drawX / kMiniMapScale),
                     miniMapTop + IntToInt32(m.*side.drawY / kMiniMapScale),
                     *(pictures.*side.miniMapDot), srcRect);
    });
}

void Form1::RobotsDone() {
    Guarded([&] { DrawStatusTexts(); });
}

void Form1::ShotsFlown(Side which, int16_t i) {
    const RobotPassSide& side = PassOf(which);
    const RobotRecord& firer = (match.State().module.*side.records)(i);
    Guarded([&] {
        const Pictures::Picture& sheet =
            firer.Kind == 1 ? pictures.*side.twinGunShots : pictures.*side.heavyGunShots;
        DrawShots(firer, *sheet, BackBuffer(), camera.ScrollX, camera.ScrollY);
    });
}

void Form1::DrawSelectionBox(Side which, int16_t i) {
    const RobotPassSide& side = PassOf(which);
    const Module1& module = match.State().module;
    if (controls.groupSelected) {
        // Entry i + 1 of the group belongs to turn i.
        const size_t entry = static_cast<size_t>(i) + 1;
        if (entry >= controls.selection.size()) return;
        const int16_t robot = controls.selection.at(entry);
        const RobotRecord& r = match.Record(which, robot);
        if (!r.Alive) return;
        float ux = 0, uy = 0;
        match.Robot(which, robot).GetPosition(ux, uy);
        DrawUnitBox(r.Kind, RoundToInt32(ux - static_cast<float>(camera.ScrollX)),
                    RoundToInt32(uy - static_cast<float>(camera.ScrollY)));
    } else if (i == controls.SelectedUnit && match.Record(which, i).Alive) {
        DrawUnitBox(match.Record(which, i).Kind, module.*side.drawX - camera.ScrollX,
                    module.*side.drawY - camera.ScrollY);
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

}  // namespace salvo
