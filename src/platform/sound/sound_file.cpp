#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/sound/wave_decoder.h"

namespace salvo::platform {

std::vector<uint8_t> ReadSoundFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the sound " + file);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace salvo::platform
