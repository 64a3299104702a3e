// Wave files turned into the mixer's own samples: one decoder for the real and the headless
// sound device, so that a file one refuses the other refuses too, with the same words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace salvo::platform {

/// The samples the mixer plays, in SDL's terms.
struct MixerFormat {
    int frequency = 0;    ///< frames per second
    uint16_t format = 0;  ///< SDL_AudioFormat
    int channels = 0;
};

/// What the game asks the mixer for: 44.1 kHz, 16-bit, stereo.
MixerFormat RequestedMixerFormat();

/// The most bytes a sound may take once converted: ten minutes of the requested format.
/// A damaged header (a sample rate of 1, say) would otherwise ask for gigabytes.
inline constexpr uint64_t kMaxSoundBytes = uint64_t{600} * 44100 * 2 * 2;

/// Decodes the bytes of a wave file with SDL's wave reader and converts them to `output`.
/// Throws std::runtime_error "cannot read the sound NAME: reason" when it cannot.
std::vector<uint8_t> DecodeWave(std::span<const uint8_t> bytes, const std::string& name,
                                const MixerFormat& output);

/// The bytes of `file` as they are. Throws std::runtime_error "cannot open the sound FILE"
/// when it cannot.
std::vector<uint8_t> ReadSoundBytes(const std::string& file);

/// The whole of `file`, a wave file. Throws std::runtime_error "cannot open the sound FILE"
/// when it cannot. The page's package holds its sounds compressed: there a wave file X.wav
/// that is missing is read from X.ogg, decoded to the bytes of the wave file it was made from.
std::vector<uint8_t> ReadSoundFile(const std::string& file);

}  // namespace salvo::platform
