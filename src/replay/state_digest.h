// A 64-bit digest of the game's state: what a recording keeps to show that its replay went
// the same way.
#pragma once

#include <cstdint>
#include <string_view>

namespace salvo {
class Form1;
class Match;
}  // namespace salvo

namespace salvo::headless {

/// FNV-1a, 64 bits: fast, and any change of the text changes it with near certainty.
uint64_t Fnv1a64(std::string_view text);

/// The digest of the state the headless runner writes with --state (positions, damage,
/// orders, selection, bases, scores, kills, the clock and the rest), in its compact form; with
/// the player's loop around the match, also whether the match stands and shows the help.
uint64_t StateDigest(const Form1& form);

/// The digest of the match alone (DescribeMatch): what two players looking at different places
/// agree on, and what recordings of version 3 keep.
uint64_t MatchDigest(const Match& match);

/// The digest a recording of `version` keeps: StateDigest before version 3, MatchDigest from it.
uint64_t DigestOfVersion(const Form1& form, int version);

}  // namespace salvo::headless
