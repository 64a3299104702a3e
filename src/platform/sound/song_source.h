// Where the song's sound comes from. On the desktop SDL2_mixer plays the MIDI file through
// FluidSynth with the soundfont; the page has no synthesiser and plays the recording of the
// song that the build rendered from the same MIDI file with the same soundfont.
#pragma once

#include <filesystem>
#include <string>

struct _Mix_Music;

namespace salvo::platform {

/// Before the mixer opens: throws std::runtime_error when the song could only sound as
/// silence (no soundfont for the synthesiser).
void CheckSongSource(const std::string& soundFont);
/// After the mixer opened: throws std::runtime_error when no song can play.
void StartSongSource(const std::string& soundFont);
/// The song of the standard MIDI file `file`; nullptr, with SDL2_mixer's error set, when it
/// cannot be read. Throws std::runtime_error naming the file when it is no MIDI file.
_Mix_Music* LoadSong(const std::filesystem::path& file);
/// The `loops` argument that starts the song: once, or round and round without a gap.
int SongLoops();

}  // namespace salvo::platform
