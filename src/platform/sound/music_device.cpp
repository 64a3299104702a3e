/*
 * Checks song and soundfont files by their structure, so that bad data is refused with the file's
 * name. Each check opens the file itself, keeps nothing and reports failure only by throwing.
 * Neither looks at the notes or instruments inside.
 */
#include "platform/sound/music_device.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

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
    // Big-endian: bytes 0, 0, 0, 6 give 6. The cast keeps bytes of 128 and up from being
    // sign-extended.
    for (size_t i = 4; i < kChunkHead; ++i) length = length << 8 | static_cast<uint8_t>(head[i]);
    constexpr uint32_t kHeaderLength = 6;  // format, track count, time division
    // A longer header is accepted and skipped whole. Seeking past the end may succeed; the read
    // after it then fails.
    if (length < kHeaderLength || !in.seekg(length, std::ios::cur)) throw bad();
    std::string track(4, '\0');
    if (!in.read(track.data(), 4) || track != "MTrk") throw bad();
}

void CheckSoundFont(const std::filesystem::path& file) {
    // Cleared so that an older error is not given as the reason.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open the soundfont " + file.string() +
                                 (errno ? ": " + std::generic_category().message(errno) : ""));
    const auto bad = [&](const std::string& why) {
        return std::runtime_error("cannot read the soundfont " + file.string() + ": " + why);
    };
    constexpr size_t kRiffHead = 12;  ///< "RIFF", a 32-bit little-endian length, the form
    std::string head(kRiffHead, '\0');
    if (!in.read(head.data(), kRiffHead) || head.compare(0, 4, "RIFF") != 0 ||
        head.compare(8, 4, "sfbk") != 0)
        throw bad("not a SoundFont 2 bank");
    uint64_t length = 0;
    // Runs from index 7 down to 4, as the last byte weighs most: 16, 1, 0, 0 give 272.
    for (size_t i = 8; i-- > 4;) length = length << 8 | static_cast<uint8_t>(head[i]);
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which unclamped would become a huge size and pass.
    const auto size = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    constexpr uint64_t kChunkHead = 8;
    // The stored length leaves out the first 8 bytes: 100 needs a file of 108. Extra bytes at the
    // end are accepted.
    if (size < length + kChunkHead)
        throw bad("the file is cut short (" + std::to_string(size) + " of " +
                  std::to_string(length + kChunkHead) + " bytes)");
}

}  // namespace salvo::platform
