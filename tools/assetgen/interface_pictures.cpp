#include "generators.h"
#include "placeholder.h"
#include "terrain_tiles.h"

namespace assetgen {
void GenerateInterfacePictures(const Path& out) {
    WriteBmp(terrain::GroundTile(), out / "tile1.bmp");
    WriteBmp(terrain::ObstacleTile(), out / "tile2.bmp");
    for (int owner = 0; owner < 3; ++owner)
        WriteBmp(terrain::BaseTile(owner), out / ("Base" + std::to_string(owner) + ".bmp"));
    struct Item {
        const char* name;
        int w, h;
        Rgb c;
    };
    const Item items[] = {
        {"barra.bmp", 640, 115, {40, 45, 50}},  {"myfont.bmp", 390, 15, {220, 220, 220}},
        {"Vline.bmp", 1, 1, {80, 220, 80}},     {"mouse.bmp", 23, 29, {230, 230, 230}},
        {"SmallMap.bmp", 78, 78, {30, 50, 30}}, {"smscreen.bmp", 20, 14, {250, 250, 250}},
        {"smsspos.bmp", 2, 2, {80, 140, 255}},  {"smsepos.bmp", 2, 2, {255, 80, 60}},
        {"smblock.bmp", 4, 4, {150, 150, 150}}, {"smnode1.bmp", 4, 4, {60, 90, 255}},
        {"smnode2.bmp", 4, 4, {255, 60, 50}},   {"live.bmp", 71, 4, {60, 200, 80}},
        {"live1.bmp", 71, 4, {220, 60, 50}},    {"bullets.bmp", 3, 3, {255, 120, 60}},
        {"bulletr.bmp", 3, 3, {120, 200, 255}}, {"Sbullet.bmp", 6, 6, {255, 120, 60}},
        {"Rbullet.bmp", 6, 6, {120, 200, 255}}, {"win.bmp", 200, 100, {40, 120, 40}},
        {"lose.bmp", 200, 100, {120, 40, 40}},  {"Slogo.bmp", 640, 480, {20, 30, 60}},
    };
    for (const Item& i : items) WritePlaceholder(out / i.name, i.w, i.h, i.c);
}
}  // namespace assetgen
