// The page's sounds: its package holds each one as Ogg Vorbis, a sixth of the download of the
// wave file, decoded here into the bytes of a wave file so that the game's one decoder reads
// the page's sounds and the desktop's alike. A wave file itself, where there is one, is read
// as it is.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/sound/wave_decoder.h"

// The Ogg Vorbis decoder compiled into SDL2_mixer: its stb_vorbis, built to read through
// SDL's RWops (its reader of memory is left out there).
#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_SDL 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb_vorbis/stb_vorbis.h>

namespace salvo::platform {

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kFormatChunkLength = 16;
constexpr size_t kWaveHead = 44;

void Put(std::vector<uint8_t>& out, std::string_view letters) {
    out.insert(out.end(), letters.begin(), letters.end());
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

struct CloseVorbis {
    void operator()(stb_vorbis* decoder) const { stb_vorbis_close(decoder); }
};

/// At most this many samples are decoded at a time.
constexpr int kPieceSamples = 16384;

/// The 16-bit wave file of the Ogg Vorbis sound in `file`.
std::vector<uint8_t> WaveOfOgg(const std::string& file) {
    const std::vector<uint8_t> packed = ReadSoundBytes(file);
    const auto refuse = [&file](const std::string& why) {
        return std::runtime_error("cannot read the sound " + file + ": " + why);
    };
    SDL_RWops* in = SDL_RWFromConstMem(packed.data(), static_cast<int>(packed.size()));
    if (!in) throw refuse(SDL_GetError());
    int error = 0;
    // The decoder closes `in`, also when it refuses it.
    stb_vorbis* opened = stb_vorbis_open_rwops(in, 1, &error, nullptr);
    if (!opened) throw refuse("not Ogg Vorbis (error " + std::to_string(error) + ")");
    const std::unique_ptr<stb_vorbis, CloseVorbis> decoder(opened);
    const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());
    const int channels = info.channels;
    if (channels <= 0 || info.sample_rate == 0) throw refuse("no sound in it");
    std::vector<short> samples;
    for (;;) {
        const size_t at = samples.size();
        samples.resize(at + kPieceSamples);
        const int frames = stb_vorbis_get_samples_short_interleaved(
            decoder.get(), channels, samples.data() + at, kPieceSamples);
        samples.resize(at + static_cast<size_t>(frames) * static_cast<size_t>(channels));
        if (frames == 0) break;
        if (samples.size() * sizeof(short) > kMaxSoundBytes) throw refuse("too long");
    }
    const uint64_t length = samples.size() * sizeof(short);
    const auto rate = info.sample_rate;
    const auto dataLength = static_cast<uint32_t>(length);
    const auto blockAlign = static_cast<uint16_t>(channels * (kBitsPerSample / 8));
    std::vector<uint8_t> wave;
    wave.reserve(kWaveHead + dataLength);
    Put(wave, "RIFF");
    Put32(wave, static_cast<uint32_t>(kWaveHead - 8) + dataLength);
    Put(wave, "WAVE");
    Put(wave, "fmt ");
    Put32(wave, kFormatChunkLength);
    Put16(wave, kPcm);
    Put16(wave, static_cast<uint16_t>(channels));
    Put32(wave, static_cast<uint32_t>(rate));
    Put32(wave, static_cast<uint32_t>(rate) * blockAlign);
    Put16(wave, blockAlign);
    Put16(wave, kBitsPerSample);
    Put(wave, "data");
    Put32(wave, dataLength);
    // WebAssembly is little-endian, as a wave file's samples are.
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    wave.insert(wave.end(), bytes, bytes + dataLength);
    return wave;
}

}  // namespace

std::vector<uint8_t> ReadSoundFile(const std::string& file) {
    std::filesystem::path packed(file);
    packed.replace_extension(".ogg");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && std::filesystem::exists(packed, ec))
        return WaveOfOgg(packed.string());
    return ReadSoundBytes(file);
}

}  // namespace salvo::platform
