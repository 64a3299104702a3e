#include "platform/sound/wave_decoder.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "common/quoted.h"

namespace salvo::platform {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
    throw std::runtime_error("cannot read the sound " + name + ": " + why);
}

uint32_t Le32(std::span<const uint8_t> bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

/// SDL allocates what each chunk up to the samples claims before it reads a byte of it, so a
/// damaged length in a file of a hundred bytes asks for gigabytes. As with pictures, a chunk
/// claiming more than the file holds is refused before SDL sees it.
void CheckChunkLengths(std::span<const uint8_t> bytes, const std::string& name) {
    constexpr size_t kChunkHead = 8;  // four letters, then the length of what follows
    const auto text = [&](size_t at, size_t n) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data() + at), n);
    };
    // The chunks follow "RIFF", the length of the rest and "WAVE"; SDL also takes a file that
    // starts at "WAVE". Anything else is no wave file, and SDL says so.
    size_t first = 0;
    if (bytes.size() >= 12 && text(0, 4) == "RIFF" && text(8, 4) == "WAVE")
        first = 12;
    else if (bytes.size() >= 4 && text(0, 4) == "WAVE")
        first = 4;
    else
        return;
    for (size_t at = first; bytes.size() - at >= kChunkHead;) {
        const uint64_t length = Le32(bytes, at + 4);
        const uint64_t left = bytes.size() - at - kChunkHead;
        if (length > left)
            Refuse(name, "the file is cut short: its chunk " + Quoted(text(at, 4)) + " claims " +
                             std::to_string(length) + " bytes, but only " + std::to_string(left) +
                             " follow");
        if (text(at, 4) == "data") return;  // the samples end what SDL reads
        // Chunks are padded to an even length.
        at += kChunkHead + length + (length & 1);
        if (at > bytes.size()) return;
    }
}

struct FreeWav {
    void operator()(Uint8* samples) const { SDL_FreeWAV(samples); }
};

}  // namespace

MixerFormat RequestedMixerFormat() {
    return {kFrequency, AUDIO_S16SYS, kChannels};
}

std::vector<uint8_t> DecodeWave(std::span<const uint8_t> bytes, const std::string& name,
                                const MixerFormat& output) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        Refuse(name, "the file is too long");
    CheckChunkLengths(bytes, name);
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) Refuse(name, SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(in, 1, &spec, &raw, &length)) Refuse(name, SDL_GetError());
    const std::unique_ptr<Uint8, FreeWav> samples(raw);

    if (spec.format == output.format && spec.channels == output.channels &&
        spec.freq == output.frequency)
        return std::vector<uint8_t>(raw, raw + length);

    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, output.format,
                          static_cast<Uint8>(output.channels), output.frequency) < 0)
        Refuse(name, SDL_GetError());
    // Whole frames only, as the mixer takes them.
    const uint32_t frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const uint64_t whole = frameBytes == 0 ? 0 : length / frameBytes * frameBytes;
    const uint64_t room = whole * static_cast<uint64_t>(cvt.len_mult);
    if (room > kMaxSoundBytes)
        Refuse(name, "its " + std::to_string(whole) + " bytes at " + std::to_string(spec.freq) +
                         " samples a second would need " + std::to_string(room) +
                         " bytes to convert for the mixer, more than the " +
                         std::to_string(kMaxSoundBytes) + " a sound may take");
    std::vector<uint8_t> converted(static_cast<size_t>(room));
    if (whole > 0) std::memcpy(converted.data(), raw, static_cast<size_t>(whole));
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(whole);
    if (SDL_ConvertAudio(&cvt) < 0) Refuse(name, SDL_GetError());
    converted.resize(static_cast<size_t>(cvt.len_cvt));
    return converted;
}

std::vector<uint8_t> ReadSoundBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the sound " + file);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace salvo::platform
