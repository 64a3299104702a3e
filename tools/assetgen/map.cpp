#include <fstream>

#include "generators.h"

namespace assetgen {
void GenerateMap(const Path& out) {
    std::ofstream f(out / "map1.txt", std::ios::binary);
    f << "20,20\r\n";
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 20; ++c) f << ((r == 8 && c > 5 && c < 12) ? '1' : '0');
        f << "\r\n";
    }
}
}  // namespace assetgen
