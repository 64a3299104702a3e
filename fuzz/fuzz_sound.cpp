// libFuzzer target: the bytes of a sound file through the wave decoder both sound devices use.
// A damaged sound must be refused with std::runtime_error; anything else that escapes is a fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/sound/wave_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        static_cast<void>(salvo::platform::DecodeWave(std::span<const uint8_t>(data, size),
                                                      "fuzz.wav",
                                                      salvo::platform::RequestedMixerFormat()));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
