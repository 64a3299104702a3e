// libFuzzer target: a sound file through the headless sound device's reader. A damaged sound
// must be refused with std::runtime_error; anything else that escapes is a fault.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_file.h"
#include "platform/recording_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static salvo::fuzz::InputFile file("fuzz.wav");
    salvo::platform::RecordingSoundDevice device;
    device.Open();
    try {
        static_cast<void>(device.LoadWave(file.Write(data, size), 0));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
