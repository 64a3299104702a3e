// The page's song: the build renders Audio/Music.mid with FluidSynth and the same soundfont
// into Audio/Music.ogg beside it, at the level the desktop's synthesiser plays it, and the
// mixer plays that round and round (SDL2_mixer reads Ogg Vorbis with its own stb_vorbis).
#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <string>

#include "platform/sound/song_source.h"

namespace salvo::platform {

void CheckSongSource(const std::string&) {}  // the soundfont was used when the song was made

void StartSongSource(const std::string&) {}

Mix_Music* LoadSong(const std::filesystem::path& file) {
    std::filesystem::path rendered = file;
    rendered.replace_extension(".ogg");
    SDL_RWops* in = SDL_RWFromFile(rendered.c_str(), "rb");
    if (!in) return nullptr;
    return Mix_LoadMUSType_RW(in, MUS_OGG, SDL_TRUE);
}

int SongLoops() {
    return -1;  // the mixer loops the recording without a gap; the game never restarts it
}

}  // namespace salvo::platform
