// Writer of the game's sound files: RIFF WAVE, PCM, 16-bit, mono.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

/// Writes `samples` as a canonical 44-byte-header WAV file; throws when the file cannot be
/// written or the sound is too long for the format.
void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& samples,
              int sampleRate);

}  // namespace assetgen
