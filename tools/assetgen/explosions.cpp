#include "generators.h"
#include "placeholder.h"

namespace assetgen {
void GenerateExplosions(const Path& out) {
    WritePlaceholder(out / "explosion1.bmp", 15 * 124, 128, {240, 160, 40});
    WritePlaceholder(out / "explosion2.bmp", 17 * 124, 128, {240, 160, 40});
}
}  // namespace assetgen
