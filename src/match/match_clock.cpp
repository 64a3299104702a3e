// The match clock: its second, the scoring every ten seconds and the end of the match.
#include <array>

#include "common/numeric.h"
#include "match/match.h"

namespace salvo {

namespace {
/// Points per scoring tick by the number of bases a side owns.
constexpr std::array<int16_t, 6> kPointsForBases = {0, 4, 12, 24, 40, 60};
constexpr float kScoringInterval = 10;
}  // namespace

bool Match::TickClock() {
    MatchState& s = state_;
    s.clockSeconds += 1;
    if (s.lastScoreSecond + kScoringInterval == s.clockSeconds) ScoreBases();
    s.module.PlayerLeads = s.module.EnemyScore < s.module.PlayerScore;
    if (s.clockSeconds > 59) {
        s.clockSeconds = 0;
        s.lastScoreSecond = 0;
        s.clockMinutes += 1;
    }
    return s.clockMinutes == endMinutes_ && s.clockSeconds == endSeconds_;
}

void Match::ScoreBases() {
    MatchState& s = state_;
    s.lastScoreSecond = s.clockSeconds;
    s.playerBaseCount = s.enemyBaseCount = 0;
    for (const world::BaseRecord& base : s.module.Bases) {
        if (base.Owner == world::kPlayerOwned) ++s.playerBaseCount;
        if (base.Owner == world::kEnemyOwned) ++s.enemyBaseCount;
    }
    s.module.PlayerScore =
        CheckedInt16(s.module.PlayerScore + kPointsForBases.at(s.playerBaseCount));
    s.module.EnemyScore = CheckedInt16(s.module.EnemyScore + kPointsForBases.at(s.enemyBaseCount));
}

}  // namespace salvo
