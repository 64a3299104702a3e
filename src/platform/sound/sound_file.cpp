// The desktop reads its sounds' wave files as they are.
#include "platform/sound/wave_decoder.h"

namespace salvo::platform {

std::vector<uint8_t> ReadSoundFile(const std::string& file) {
    return ReadSoundBytes(file);
}

}  // namespace salvo::platform
