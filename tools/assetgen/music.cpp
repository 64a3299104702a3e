#include <fstream>

#include "generators.h"

namespace assetgen {
void GenerateMusic(const Path& out) {
    std::ofstream f(out / "Audio" / "Music.mid", std::ios::binary);
    const unsigned char midi[] = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0, 0,    1,    0,
                                  96,  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
    f.write(reinterpret_cast<const char*>(midi), sizeof midi);
}
}  // namespace assetgen
