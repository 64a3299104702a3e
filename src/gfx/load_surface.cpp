#include "gfx/load_surface.h"

#include "common/numeric.h"

namespace salvo::gfx {

std::unique_ptr<platform::Surface> LoadSurface(const std::filesystem::path& file, int16_t cols,
                                               int16_t rows, double divisor) {
    const std::unique_ptr<platform::Surface> bitmap = platform::Surface::LoadBmp(file);
    const double cellWidth = bitmap->Width() / divisor;
    const double cellHeight = bitmap->Height() / divisor;
    auto surface =
        platform::Surface::Create(RoundToInt32(cols * cellWidth), RoundToInt32(rows * cellHeight));
    const int w = RoundToInt32(cellWidth);
    const int h = RoundToInt32(cellHeight);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            surface->StretchFrom(*bitmap, RoundToInt32(j * cellWidth), RoundToInt32(i * cellHeight),
                                 w, h);
    return surface;
}

}  // namespace salvo::gfx
