// The player's loop around the match: the match stands on P, Pause, F1 (with the controls'
// help over it) and when the window loses the focus. The robots' time and the match clock
// stand with it and go on without a jump; the pause's picture is the window's own, drawn over
// the frame as it stood.
#include "shell/centred_text.h"
#include "shell/form1.h"

namespace salvo {

namespace {
using input::KeyAction;
/// The help over the battlefield, above the status bar at 365.
constexpr int kHelpWidth = 380;
constexpr int kHelpHeight = 250;
constexpr int kHelpX = (platform::kScreenWidth - kHelpWidth) / 2;
constexpr int kHelpY = (365 - kHelpHeight) / 2;
/// "PAUSED" in letters twice the status texts' size, the keys under it.
constexpr int kPausedPoints = 22;
constexpr int kPausedY = 150;
constexpr int kKeysY = 182;
}  // namespace

void Form1::LoopKeyDown(KeyAction action) {
    // Esc keeps its meaning: the match stops, and the clock, which closes the game, runs again.
    if (action == KeyAction::Stop) {
        if (pause_.paused) Resume();
        return;
    }
    if (!loop.running) return;  // only a match in play stands
    if (action == KeyAction::Pause) TogglePause();
    if (action == KeyAction::Help) ToggleHelp();
}

void Form1::TogglePause() {
    if (pause_.paused)
        Resume();
    else
        Pause(false);
}

void Form1::ToggleHelp() {
    if (!pause_.paused) {
        Pause(true);
    } else if (!pause_.help) {
        pause_.help = true;  // over a pause of its own: closing the help leaves it standing
        pause_.helpPaused = false;
    } else if (pause_.helpPaused) {
        Resume();
    } else {
        pause_.help = false;
    }
}

void Form1::Pause(bool help) {
    const uint32_t now = platform_.clock.TickCount();
    pause_.paused = true;
    pause_.help = pause_.helpPaused = help;
    match.Stand(now);
    TimerGame.Hold(now);
    // The pump runs before the band and the cursor are drawn: the frame without them.
    if (!pause_.scene)
        pause_.scene = platform::Surface::Create(platform::kScreenWidth, platform::kScreenHeight);
    pause_.scene->StretchFrom(BackBuffer(), 0, 0, platform::kScreenWidth, platform::kScreenHeight);
    if (playerLoop.pausedChanged) playerLoop.pausedChanged(true);
}

void Form1::Resume() {
    const uint32_t now = platform_.clock.TickCount();
    pause_.paused = pause_.help = pause_.helpPaused = false;
    match.GoOn(now);
    TimerGame.Resume(now);
    if (playerLoop.pausedChanged) playerLoop.pausedChanged(false);
}

void Form1::PausedPass() {
    Guarded([&] {
        BackBuffer().StretchFrom(*pause_.scene, 0, 0, platform::kScreenWidth,
                                 platform::kScreenHeight);
    });
    Guarded([&] { DrawPauseLines(); });
    Guarded([&] { music.UpdateMusic(); });  // the song goes on
    Guarded([&] { platform_.pump.DoEvents(); });
    if (unloaded_) return;
    Guarded([&] { DrawCursor(); });
    FlipAndRecover();
}

void Form1::DrawPauseLines() {
    platform::Surface& back = BackBuffer();
    if (pause_.help) {
        srcRect = {0, 0, kHelpWidth, kHelpHeight};
        back.BltFast(kHelpX, kHelpY, *pictures.surfControls, srcRect);
        return;
    }
    if (!pauseFont_) pauseFont_ = platform::TextFont::OpenDefault(kPausedPoints);
    DrawCentredText(back, *pauseFont_, "PAUSED", kPausedY);
    DrawCentredText(back, *font_, "P: GO ON     F1: CONTROLS     ESC: END THE MATCH", kKeysY);
}

}  // namespace salvo
