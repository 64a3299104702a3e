/*
 * Loads a bitmap, works out the size of one scaled cell and fills a new picture with a grid of
 * such cells. Unscaled grids can skip the drawing and let the surface repeat its bitmap instead.
 * Running out of memory anywhere on the way is turned into an error that names the file; other
 * exceptions pass through as they are.
 */
#include "gfx/load_surface.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/numeric.h"
#include "platform/pictures/bmp_header.h"
#include "platform/pictures/fast_paths.h"

namespace salvo::gfx {

namespace {

std::unique_ptr<platform::Surface> Copies(const std::filesystem::path& file, int16_t cols,
                                          int16_t rows, double divisor,
                                          const std::optional<platform::PictureSize>& required) {
    std::unique_ptr<platform::Surface> bitmap = platform::Surface::LoadBmp(file, required);
    // Cell sizes stay fractional so that rounding happens once per result: three columns of a
    // 25-pixel bitmap at divisor 2 are 37.5, stored as 38.
    const double cellWidth = bitmap->Width() / divisor;
    const double cellHeight = bitmap->Height() / divisor;
    const int32_t width = RoundToInt32(cols * cellWidth);
    const int32_t height = RoundToInt32(rows * cellHeight);
    // Copies of a large picture could ask for more memory than the largest picture may take.
    constexpr int64_t kMaxPixels = platform::kMaxPictureSide * platform::kMaxPictureSide;
    // Widened before multiplying, since two 32-bit sides can overflow a 32-bit product.
    if (int64_t{width} * height > kMaxPixels)
        throw std::runtime_error("cannot make " + std::to_string(cols) + " x " +
                                 std::to_string(rows) + " copies of the picture " + file.string() +
                                 ": " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels are more than " + std::to_string(kMaxPixels) + " in all");
    // Unscaled copies are the bitmap itself, over and over: stored once. Most sheets are
    // loaded 2 x 2 and only their first copy is ever drawn.
    if (divisor == 1 && cols > 0 && rows > 0 && platform::FastPaths())
        return platform::Surface::Repeated(std::move(bitmap), cols, rows);
    auto surface = platform::Surface::Create(width, height);
    const int w = RoundToInt32(cellWidth);
    const int h = RoundToInt32(cellHeight);
    // Each offset is rounded from the exact product, so errors do not add up: with cells 12.5 wide
    // the third starts at 25, not at twice the rounded 12.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            surface->StretchFrom(*bitmap, RoundToInt32(j * cellWidth), RoundToInt32(i * cellHeight),
                                 w, h);
    return surface;
}

}  // namespace

std::unique_ptr<platform::Surface> LoadSurface(
    const std::filesystem::path& file, int16_t cols, int16_t rows, double divisor,
    const std::optional<platform::PictureSize>& required) {
    try {
        return Copies(file, cols, rows, divisor, required);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("out of memory while loading the picture " + file.string());
    }
}

}  // namespace salvo::gfx
