// The desktop's song: FluidSynth plays the MIDI file with the soundfont.
#include <SDL.h>
#include <SDL_mixer.h>

#include <stdexcept>
#include <string>

#include "platform/sound/music_device.h"
#include "platform/sound/song_source.h"

namespace salvo::platform {

void CheckSongSource(const std::string& soundFont) {
    // The synthesiser would play a song without instruments as silence.
    CheckSoundFont(soundFont);
}

void StartSongSource(const std::string& soundFont) {
    if (Mix_SetSoundFonts(soundFont.c_str()) == 0)
        throw std::runtime_error(std::string("cannot set the soundfont: ") + Mix_GetError());
    if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0)
        throw std::runtime_error(std::string("no MIDI synthesiser: ") + Mix_GetError());
}

Mix_Music* LoadSong(const std::filesystem::path& file) {
    CheckSongFile(file);
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) return nullptr;
    // Read as MIDI whatever its contents: the song is never taken for another format.
    return Mix_LoadMUSType_RW(in, MUS_MID, SDL_TRUE);
}

int SongLoops() {
    return 0;  // once: the game starts it again when it has ended
}

}  // namespace salvo::platform
