// Audio/Music.mid: the battle song, composed in song_battle.cpp.
#include "generators.h"
#include "midi_file.h"
#include "song_battle.h"

namespace assetgen {

void GenerateMusic(const Path& out) {
    midi::WriteFile(out / "Audio" / "Music.mid", song::ComposeBattleSong(), song::kTicksPerQuarter);
}

}  // namespace assetgen
