// How a match ended, from the player's side: what the history keeps and the title counts.
#pragma once

#include <cstdint>

namespace salvo {

/// How one match ended, from the player's side.
struct MatchResult {
    bool victory = false;  ///< a tie is a defeat
    int16_t score = 0;     ///< the player's points
    int16_t enemyScore = 0;
    int16_t kills = 0;   ///< enemy robots the player destroyed
    int16_t losses = 0;  ///< the player's robots destroyed
    friend bool operator==(const MatchResult&, const MatchResult&) = default;
};

}  // namespace salvo
