// TimerGame: the match clock ticks, and at its end the window shows the victory, the defeat or,
// between two players, the draw, as the local player sees it.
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
    // Against the computer a tie is a defeat; between two players it is a draw for both. The
    // rest of the pass draws the cursor over the picture and flips it.
    const MatchState& s = match.State();
    const bool blueView = localSide_ == Side::Player;
    const int16_t mine = blueView ? s.module.PlayerScore : s.module.EnemyScore;
    const int16_t theirs = blueView ? s.module.EnemyScore : s.module.PlayerScore;
    const Outcome outcome = mine > theirs                                         ? Outcome::Victory
                            : mine == theirs && match.Mode() == MatchMode::Versus ? Outcome::Draw
                                                                                  : Outcome::Defeat;
    const MatchResult result =
        blueView ? MatchResult{outcome, mine, theirs, s.playerKills, s.playerLosses}
                 : MatchResult{outcome, mine, theirs, s.enemyKills, s.enemyLosses};
    srcRect.Right = kEndPictureWidth;
    srcRect.Bottom = kEndPictureHeight;
    if (displayOpen_) {
        const platform::Surface& picture = outcome == Outcome::Draw      ? *pictures.surfDraw
                                           : outcome == Outcome::Victory ? *pictures.surfWin
                                                                         : *pictures.surfLose;
        BackBuffer().BltFast(kEndPictureX, kEndPictureY, picture, srcRect);
    }
    loop.running = false;
    endedThisPass_ = true;
    if (!playerLoop.on) return;
    endShown_ = true;
    DrawPlayAgainKeys();
    if (playerLoop.matchFinished) playerLoop.matchFinished(result);
}

}  // namespace salvo
