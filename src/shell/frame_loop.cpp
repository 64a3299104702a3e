// The frame loop: one pass per frame, from the ground up to the cursor, then the flip.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/numeric.h"
#include "shell/form1.h"
#include "world/camera.h"
#include "world/message.h"
#include "world/minimap.h"
#include "world/tile_layer.h"

namespace salvo {

namespace {
constexpr int kBarTop = 365;
constexpr int kBarHeight = 115;
constexpr int kCursorWidth = 23;
constexpr int kCursorHeight = 29;

/// A clock field with at least two digits, as in 03:07.
std::string TwoDigits(float value) {
    std::string digits = std::to_string(RoundToInt32(value));
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return digits;
}
}  // namespace

void Form1::TMR_Timer() {
    if (!loop.initialized) return;
    TMR.SetEnabled(false, 0);  // the loop replaces further ticks
    loop.running = !loop.quitRequested;
    while (loop.running) {
        RunPass();
        if (unloaded_) break;  // unloaded during the yield: nothing may be touched any more
    }
    loopFinished_ = true;
}

void Form1::RunPass() {
    if (lockstep_) {
        RunLockstepPass();
        return;
    }
    if (match.Standing()) {
        PausedPass();
        return;
    }
    MatchPass();
}

void Form1::MatchPass() {
    match.NextPass();
    Guarded([&] { MoveCamera(); });
    Guarded([&] {
        const world::TileSet tiles = {pictures.surfTiles(0).get(), pictures.surfTiles(1).get(),
                                      pictures.surfTiles(2).get()};
        world::DrawTileLayer(match.State().module.MapGrid, camera.ScrollX, camera.ScrollY, tiles,
                             *pictures.surfTileBuffer, BackBuffer(), srcRect, match.TrapArmed());
    });
    Guarded([&] { DrawBases(); });
    if (message.messageVisible) ShowMessage();
    Guarded([&] { DrawStatusBar(); });
    Guarded([&] { DrawMiniMap(); });
    match.Step(*this);
    Guarded([&] { music.UpdateMusic(); });
    Guarded([&] { platform_.pump.DoEvents(); });
    if (unloaded_) return;
    if (lockstep_) KeepScene();
    if (controls.leftDown && !controls.miniMapDrag && controls.shiftPressed)
        Guarded([&] { DrawBand(); });
    Guarded([&] { DrawCursor(); });
    FlipAndRecover();
}

void Form1::MoveCamera() {
    if (recordedCamera) {
        recordedCamera();  // a replay: where the player looked, whatever the pointer does
        return;
    }
    const world::Camera before = camera;
    world::CameraStep(controls, worldWidth, worldHeight, camera.ScrollX, camera.ScrollY,
                      controls.miniMapDrag);
    if (actionsWatcher && (camera.ScrollX != before.ScrollX || camera.ScrollY != before.ScrollY))
        actionsWatcher->LookAt(camera.ScrollX, camera.ScrollY);
}

void Form1::DrawBases() {
    const Module1& module = match.State().module;
    srcRect = {0, 0, world::kBaseSize, world::kBaseSize};
    for (int i = 1; i <= 5; ++i) {
        const world::BaseRecord& base = module.Bases(i);
        const platform::Surface* picture =
            base.Owner == world::kPlayerOwned  ? pictures.surfBase1.get()
            : base.Owner == world::kEnemyOwned ? pictures.surfBase2.get()
                                               : pictures.surfBase0.get();
        // A base crossing the screen edge is not drawn: blits do not clip.
        BackBuffer().BltFast(RoundToInt32(base.X - static_cast<float>(camera.ScrollX)),
                             RoundToInt32(base.Y - static_cast<float>(camera.ScrollY)), *picture,
                             srcRect);
    }
}

void Form1::ShowMessage() {
    // Drawn under the status bar: the text shows only through the bar's transparent window.
    // A text that cannot be drawn still counts its passes.
    Guarded([&] {
        world::DrawMessage(messagePicture_, *pictures.surfFont, message.messageText,
                           message.messageRect, BackBuffer());
    });
    Guarded([&] {
        world::CountMessagePass(message.messageVisible, message.messageFrame,
                                message.messageFrames);
    });
}

void Form1::DrawStatusBar() {
    // Each player's own force is named on the left, where their own figures are written.
    srcRect = {0, 0, platform::kScreenWidth, kBarHeight};
    BackBuffer().BltFast(
        0, kBarTop, localSide_ == Side::Player ? *pictures.surfBar : *pictures.surfBarRed, srcRect);
}

void Form1::DrawMiniMap() {
    const world::MiniMapPictures minimap{*pictures.surfMiniMap, *pictures.surfMiniBlock,
                                         *pictures.surfMiniNode1, *pictures.surfMiniNode2,
                                         *pictures.surfMiniScreen};
    const Module1& module = match.State().module;
    world::DrawMiniMap(minimap, module.MapGrid, module.Bases, camera.ScrollX, camera.ScrollY,
                       miniMapLeft, miniMapTop, BackBuffer(), srcRect);
}

void Form1::DrawStatusTexts() {
    const MatchState& s = match.State();
    const Module1& module = s.module;
    // The local player's figures on the left, the other side's on the right.
    struct Figures {
        int16_t score, kills, losses;
    };
    const Figures blue{module.PlayerScore, s.playerKills, s.playerLosses};
    const Figures red{module.EnemyScore, s.enemyKills, s.enemyLosses};
    const bool blueView = localSide_ == Side::Player;
    const Figures& own = blueView ? blue : red;
    const Figures& other = blueView ? red : blue;
    platform::Surface& back = BackBuffer();
    back.SetForeColor(kTextColour);
    back.DrawText(*font_, 220, 432, std::to_string(own.score));
    back.DrawText(*font_, 572, 432, std::to_string(other.score));
    back.DrawText(*font_, 326, 450, TwoDigits(s.clockMinutes) + ":" + TwoDigits(s.clockSeconds));
    back.DrawText(*font_, 220, 448, std::to_string(own.kills));
    back.DrawText(*font_, 220, 462, std::to_string(own.losses));
    back.DrawText(*font_, 572, 448, std::to_string(other.kills));
    back.DrawText(*font_, 572, 462, std::to_string(other.losses));
}

void Form1::DrawBand() {
    // Left and Top of srcRect are 0 here, as every step of the pass leaves them.
    platform::Surface& back = BackBuffer();
    const int32_t mouseX = controls.mouseX;
    const int32_t mouseY = controls.mouseY;
    const int32_t startX = controls.DragStartX;
    const int32_t startY = controls.DragStartY;
    srcRect.Bottom = 1;
    srcRect.Right = std::abs(mouseX - startX);
    const int32_t left = std::min<int32_t>(mouseX, startX);
    back.BltFast(left, startY, *pictures.surfHLine, srcRect);
    back.BltFast(left, mouseY, *pictures.surfHLine, srcRect);
    srcRect.Right = 1;
    srcRect.Bottom = std::abs(mouseY - startY) + 1;
    const int32_t top = std::min<int32_t>(mouseY, startY);
    back.BltFast(startX, top, *pictures.surfVLine, srcRect);
    back.BltFast(mouseX, top, *pictures.surfVLine, srcRect);
}

void Form1::DrawCursor() {
    // Trimmed at the right and bottom edges so that it stays visible there.
    const int32_t mouseX = controls.mouseX;
    const int32_t mouseY = controls.mouseY;
    srcRect = {0, 0, kCursorWidth, kCursorHeight};
    if (mouseY > platform::kScreenHeight - kCursorHeight)
        srcRect.Bottom = platform::kScreenHeight - mouseY;
    if (mouseX > platform::kScreenWidth - kCursorWidth)
        srcRect.Right = platform::kScreenWidth - mouseX;
    BackBuffer().BltFast(mouseX, mouseY, *pictures.surfCursor, srcRect);
}

void Form1::FlipAndRecover() {
    match.ArmTrap();
    if (skipFlip_) return;  // a match in lockstep catching up with its time
    Guarded([&] {
        if (platform_.display.Flip() == platform::FlipResult::SurfaceLost)
            platform_.display.Restore();  // the next pass redraws everything
    });
}

}  // namespace salvo
