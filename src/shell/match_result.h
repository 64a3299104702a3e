// How a match ended, from the player's side: what the history keeps and the title counts.
#pragma once

#include <cstdint>

namespace salvo {

/// Against the computer a tie is a defeat (the game's rule); between two players it is a draw
/// for both.
enum class Outcome : uint8_t { Defeat, Victory, Draw };

/// How one match ended, from the player's side.
struct MatchResult {
    Outcome outcome = Outcome::Defeat;
    int16_t score = 0;  ///< the player's points
    int16_t enemyScore = 0;
    int16_t kills = 0;   ///< enemy robots the player destroyed
    int16_t losses = 0;  ///< the player's robots destroyed
    friend bool operator==(const MatchResult&, const MatchResult&) = default;
};

}  // namespace salvo
