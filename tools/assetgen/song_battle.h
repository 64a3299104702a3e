// The battle song played in a loop through the whole game.
#pragma once

#include <vector>

#include "midi_file.h"

namespace assetgen::song {

inline constexpr int kTicksPerQuarter = 480;

/// The composed song as format-1 tracks: the first carries the tempo map, then one track per
/// instrument (General MIDI programs, drums on the percussion channel).
std::vector<midi::Track> ComposeBattleSong();

}  // namespace assetgen::song
