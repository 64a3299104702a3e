#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "generators.h"

namespace assetgen {
namespace {
// The battlefield, row 0 at the top: 1 is an obstacle. Clusters of two to four cells, laid out
// point-symmetrically about the centre so neither corner is favoured. The player's start corner
// (top left) and the enemy's (bottom right) are clear, the outer rows and columns nearly so, and
// no two-by-two block is closed, so no capture pad can land where its whole capture area is
// blocked.
// clang-format off
constexpr std::array<std::string_view, 20> kRows = {
    "00000000000000000000",
    "00000000000011000000",
    "00000000000000000000",
    "00000000111000000000",
    "00000000010000000000",
    "00000000000000110000",
    "00110000000000011000",
    "00000000000000000010",
    "00011000000000000010",
    "00001100001100000000",
    "00000000110000110000",
    "01000000000000011000",
    "01000000000000000000",
    "00011000000000001100",
    "00001100000000000000",
    "00000000001000000000",
    "00000000011100000000",
    "00000000000000000000",
    "00000011000000000000",
    "00000000000000000000",
};
// clang-format on
}  // namespace

void GenerateMap(const Path& out) {
    std::ofstream f(out / "map1.txt", std::ios::binary);
    if (!f) throw std::runtime_error("cannot write " + (out / "map1.txt").string());
    f << kRows.front().size() << ',' << kRows.size() << "\r\n";
    for (std::string_view row : kRows) f << row << "\r\n";
    if (!f) throw std::runtime_error("write failed: " + (out / "map1.txt").string());
}
}  // namespace assetgen
