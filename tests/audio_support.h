// Small sound files for the audio tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace salvo::test {

/// Writes a mono 16-bit PCM wave file at 44.1 kHz.
inline void WriteWave(const std::filesystem::path& file, const std::vector<int16_t>& samples) {
    const auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    constexpr uint32_t kRate = 44100;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string head = "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
                       le(1, 2) + le(kRate, 4) + le(kRate * 2, 4) + le(2, 2) + le(16, 2) + "data" +
                       le(dataBytes, 4);
    for (const int16_t s : samples) head += le(static_cast<uint16_t>(s), 2);
    std::ofstream(file, std::ios::binary) << head;
}

/// The bytes of a PCM wave file: a "fmt " chunk (unless `withFormat` is false) with the given
/// rate, channels and bits, then a data chunk of `dataBytes` bytes of a quiet pattern.
inline std::string WaveBytes(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t dataBytes,
                             bool withFormat = true) {
    const auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    const uint32_t block = channels * ((bits + 7u) / 8u);
    const std::string format = "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
                               le(rate * block, 4) + le(block, 2) + le(bits, 2);
    std::string body = (withFormat ? format : "") + "data" + le(dataBytes, 4);
    for (uint32_t i = 0; i < dataBytes; ++i) body += static_cast<char>(i % 7);
    return "RIFF" + le(static_cast<uint32_t>(4 + body.size()), 4) + "WAVE" + body;
}

/// A copy of the game's Audio folder in `folder` / "Audio".
inline std::filesystem::path CopyAudio(const std::filesystem::path& from,
                                       const std::filesystem::path& folder) {
    std::filesystem::copy(from / "Audio", folder / "Audio",
                          std::filesystem::copy_options::recursive);
    return folder / "Audio";
}

}  // namespace salvo::test
