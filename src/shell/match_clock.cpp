// TimerGame: the match clock, the scoring every ten seconds and the end of the match.
#include <array>

#include "common/numeric.h"
#include "shell/form1.h"

namespace salvo {

namespace {
/// Points per scoring tick by the number of bases a side owns.
constexpr std::array<int16_t, 6> kPointsForBases = {0, 4, 12, 24, 40, 60};
constexpr float kScoringInterval = 10;
constexpr int kEndPictureX = 220;
constexpr int kEndPictureY = 170;
constexpr int32_t kEndPictureWidth = 200;
constexpr int32_t kEndPictureHeight = 100;
}  // namespace

void Form1::TimerGame_Timer() {
    clockSeconds += 1;
    if (lastScoreSecond + kScoringInterval == clockSeconds) ScoreBases();
    module.PlayerLeads = module.EnemyScore < module.PlayerScore;
    if (clockSeconds > 59) {
        clockSeconds = 0;
        lastScoreSecond = 0;
        clockMinutes += 1;
    }
    if (clockMinutes == endMinutes_ && clockSeconds == endSeconds_) EndMatch();
    if (loop.quitRequested) Unload();
}

void Form1::SetMatchSeconds(int seconds) {
    constexpr int kMinute = 60;
    // The clock reads one second past the length when the match ends.
    endMinutes_ = static_cast<float>((seconds + 1) / kMinute);
    endSeconds_ = static_cast<float>((seconds + 1) % kMinute);
}

void Form1::ScoreBases() {
    lastScoreSecond = clockSeconds;
    playerBaseCount = enemyBaseCount = 0;
    for (const world::BaseRecord& base : module.Bases) {
        if (base.Owner == world::kPlayerOwned) ++playerBaseCount;
        if (base.Owner == world::kEnemyOwned) ++enemyBaseCount;
    }
    module.PlayerScore = CheckedInt16(module.PlayerScore + kPointsForBases.at(playerBaseCount));
    module.EnemyScore = CheckedInt16(module.EnemyScore + kPointsForBases.at(enemyBaseCount));
}

void Form1::EndMatch() {
    // A tie is a defeat. The rest of the pass draws the cursor over the picture and flips it.
    srcRect.Right = kEndPictureWidth;
    srcRect.Bottom = kEndPictureHeight;
    if (displayOpen_) {
        const platform::Surface& picture =
            module.PlayerScore > module.EnemyScore ? *pictures.surfWin : *pictures.surfLose;
        BackBuffer().BltFast(kEndPictureX, kEndPictureY, picture, srcRect);
    }
    loop.running = false;
    if (!playerLoop.on) return;
    endShown_ = true;
    DrawPlayAgainKeys();
    if (playerLoop.matchFinished)
        playerLoop.matchFinished({module.PlayerScore > module.EnemyScore, module.PlayerScore,
                                  module.EnemyScore, playerKills, playerLosses});
}

}  // namespace salvo
