// TimerGame: the match clock ticks, and at its end the window shows the victory or the defeat.
#include "shell/form1.h"

namespace salvo {

namespace {
constexpr int kEndPictureX = 220;
constexpr int kEndPictureY = 170;
constexpr int32_t kEndPictureWidth = 200;
constexpr int32_t kEndPictureHeight = 100;
}  // namespace

void Form1::TimerGame_Timer() {
    if (match.TickClock()) EndMatch();
    if (loop.quitRequested) Unload();
}

void Form1::SetMatchSeconds(int seconds) {
    match.SetLength(seconds);
}

void Form1::EndMatch() {
    // A tie is a defeat. The rest of the pass draws the cursor over the picture and flips it.
    const MatchState& s = match.State();
    const bool won = s.module.PlayerScore > s.module.EnemyScore;
    srcRect.Right = kEndPictureWidth;
    srcRect.Bottom = kEndPictureHeight;
    if (displayOpen_) {
        const platform::Surface& picture = won ? *pictures.surfWin : *pictures.surfLose;
        BackBuffer().BltFast(kEndPictureX, kEndPictureY, picture, srcRect);
    }
    loop.running = false;
    if (!playerLoop.on) return;
    endShown_ = true;
    DrawPlayAgainKeys();
    if (playerLoop.matchFinished)
        playerLoop.matchFinished({won, s.module.PlayerScore, s.module.EnemyScore, s.playerKills,
                                  s.playerLosses});
}

}  // namespace salvo
