#include "platform/sound/music_device.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace salvo::platform {

namespace {
constexpr size_t kChunkHead = 8;  ///< four letters of type, then a 32-bit big-endian length
}

void CheckSongFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the song " + file.string());
    const auto bad = [&] {
        return std::runtime_error("cannot read the song " + file.string() +
                                  ": not a standard MIDI file");
    };
    std::string head(kChunkHead, '\0');
    if (!in.read(head.data(), kChunkHead) || head.compare(0, 4, "MThd") != 0) throw bad();
    uint32_t length = 0;
    for (size_t i = 4; i < kChunkHead; ++i) length = length << 8 | static_cast<uint8_t>(head[i]);
    constexpr uint32_t kHeaderLength = 6;  // format, track count, time division
    if (length < kHeaderLength || !in.seekg(length, std::ios::cur)) throw bad();
    std::string track(4, '\0');
    if (!in.read(track.data(), 4) || track != "MTrk") throw bad();
}

}  // namespace salvo::platform
