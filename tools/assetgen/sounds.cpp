#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "generators.h"

namespace assetgen {
namespace {
void WriteSilentWav(const Path& file) {
    std::vector<int16_t> samples(2205, 0);
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "wb");
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    auto u32 = [&](uint32_t v) { SDL_WriteLE32(rw, v); };
    auto u16 = [&](uint16_t v) { SDL_WriteLE16(rw, v); };
    SDL_RWwrite(rw, "RIFF", 1, 4);
    u32(36 + data);
    SDL_RWwrite(rw, "WAVEfmt ", 1, 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    SDL_RWwrite(rw, "data", 1, 4);
    u32(data);
    SDL_RWwrite(rw, samples.data(), 2, samples.size());
    SDL_RWclose(rw);
}
}  // namespace
void GenerateSounds(const Path& out) {
    for (const char* n :
         {"Xplode1", "Xplode2", "Xplode3", "Xplode4", "gun1", "gun2", "fire1", "fire2"})
        WriteSilentWav(out / "Audio" / (std::string(n) + ".wav"));
}
}  // namespace assetgen
