// libFuzzer target: the map reader on any text. A malformed map must end in MapError with a
// message; anything else that escapes (another exception, a crash) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world/map_grid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const salvo::world::MapFile map = salvo::world::ParseMap(text, "map1.txt");
        // What the game does with a map it accepted: every cell of the world is in the grid.
        for (int32_t y = 0; y < map.worldHeight; y += salvo::world::kTileSize)
            for (int32_t x = 0; x < map.worldWidth; x += salvo::world::kTileSize)
                static_cast<void>(map.grid.CellAt(x, y));
    } catch (const salvo::world::MapError&) {
    }
    return 0;
}
