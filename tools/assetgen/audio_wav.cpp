/*
 * Builds a whole WAV file in memory, a 44-byte header and then the samples, and writes it to disk
 * in one go. The small Put helpers append each number byte by byte, lowest first, so the file is
 * the same whatever the byte order of the machine.
 */
#include "audio_wav.h"

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

namespace assetgen {
namespace {
void PutU16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::vector<char>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
// Takes a four-letter literal; its closing zero is the fifth char and is left out.
void PutTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}
}  // namespace

void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples,
              int sampleRate) {
    constexpr uint16_t kChannels = 1, kBits = 16, kBlockAlign = kChannels * kBits / 8;
    // The RIFF size, 36 plus two bytes a sample, must fit in 32 bits, which allows 2147483629
    // samples.
    if (sampleRate <= 0 || samples.size() > (std::numeric_limits<uint32_t>::max() - 36) / 2)
        throw std::invalid_argument("WriteWav: bad rate or too many samples");
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * kBlockAlign);
    const uint32_t rate = static_cast<uint32_t>(sampleRate);

    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kChannels);
    PutU32(out, rate);
    PutU32(out, rate * kBlockAlign);
    PutU16(out, kBlockAlign);
    PutU16(out, kBits);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));  // two's complement LE

    std::ofstream f(file, std::ios::binary);
    // If the file could not be opened, the stream is already in a failed state, and the check
    // below catches that too.
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
