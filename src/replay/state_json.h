// The game's state as JSON, with the field names the game itself uses.
#pragma once

#include <nlohmann/json.hpp>

namespace salvo {
class Form1;
class Match;
}  // namespace salvo

namespace salvo::headless {

/// The match state after the pass last run, with the window's player's view of it (camera,
/// pointer, selection, acknowledgement) and the loop's flag: what recordings of versions 1 and
/// 2 digest.
nlohmann::json DescribeState(const Form1& form);

/// The match alone: its pass, whether it stands, the clock, scores, kills, bases and both
/// squads; nothing of any view. What recordings of version 3 digest.
nlohmann::json DescribeMatch(const Match& match);

}  // namespace salvo::headless
