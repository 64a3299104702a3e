// libFuzzer target: the recording reader on any bytes, and a bounded replay of what it reads
// through the real game. A damaged recording must end in RecordingError. The game may stop a
// replay with an error of its own, as it would stop the real program (a robot sent off the map
// by a clock that jumps half a minute before the first picture): salvo-headless reports that
// with status 1. Anything else that escapes (running out of memory, a crash, a hang) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "replay/replay.h"
#include "recording/recording_reader.h"

namespace {

/// A replay plays at most this many passes, as a recording cut there would: two digests.
constexpr int64_t kMaxPasses = 120;
/// Starting the game (its pictures above all) costs a hundred times what reading a file does:
/// one good recording in this many is replayed, chosen by its bytes so that a finding replays
/// alike. Everything else is read through.
constexpr uint64_t kReplayOneIn = 16;

uint64_t Hash(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::istringstream in(bytes);
        static_cast<void>(salvo::recording::SummarizeRecording(in));
        if (Hash(bytes) % kReplayOneIn != 0) return 0;
        std::istringstream again(bytes);
        static_cast<void>(salvo::headless::ReplayMatch(again, SALVO_ASSET_DIR, {}, kMaxPasses));
    } catch (const salvo::recording::RecordingError&) {
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {  // the game's own error, as RunReplay reports it
    }
    return 0;
}
