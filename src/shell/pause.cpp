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
        if (match.Standing()) Resume();
        return;
    }
    if (!loop.running) return;  // only a match in play stands
    if (action == KeyAction::Pause) TogglePause();
    if (action == KeyAction::Help) ToggleHelp();
}

void Form1::TogglePause() {
    if (match.Standing())
        Resume();
    else
        Pause(false);
}

void Form1::ToggleHelp() {
    if (!match.Standing()) {
        Pause(true);
    } else if (!pause_.help) {
        SetHelp(true);  // over a pause of its own: closing the help leaves it standing
        pause_.helpPaused = false;
    } else if (pause_.helpPaused) {
        Resume();
    } else {
        SetHelp(false);
    }
}

void Form1::SetHelp(bool shown) {
    if (pause_.help == shown) return;
    if (actionsWatcher) actionsWatcher->ShowHelp(shown);
    pause_.help = shown;
}

void Form1::Pause(bool help) {
    SetHelp(help);
    pause_.helpPaused = help;
    Apply(salvo::Pause{localSide_});
}

void Form1::Resume() {
    Apply(salvo::Resume{localSide_});
}

void Form1::Follow(const Command& command, const Match::Applied& applied) {
    if (!applied.acknowledgement.empty() && SideOf(command) == localSide_)
        message.messageText = applied.acknowledgement;
    if (!applied.standingChanged) return;
    if (!match.Standing()) {
        pause_.help = pause_.helpPaused = false;
        TimerGame.Resume(applied.at);
        if (playerLoop.pausedChanged) playerLoop.pausedChanged(false);
        return;
    }
    TimerGame.Hold(applied.at);
    // The pump runs before the band and the cursor are drawn: the frame without them. In
    // lockstep a command comes before the pass draws: its pass keeps the frame it stood at.
    const bool kept = pause_.scene && lockstep_;
    if (!pause_.scene)
        pause_.scene = platform::Surface::Create(platform::kScreenWidth, platform::kScreenHeight);
    if (!kept)
        pause_.scene->StretchFrom(BackBuffer(), 0, 0, platform::kScreenWidth,
                                  platform::kScreenHeight);
    if (playerLoop.pausedChanged) playerLoop.pausedChanged(true);
}

void Form1::ShowHelp(bool shown) {
    pause_.help = shown;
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
