// The desktop icon at each size the icon theme gets: the 128-pixel picture and its smaller
// copies, which must show the same badge, not a cropped or darkened one.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::filesystem::path kAssets = SALVO_ASSET_DIR;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr LoadRgba(const std::string& file) {
    SurfacePtr loaded(IMG_Load((kAssets / file).string().c_str()), &SDL_FreeSurface);
    if (!loaded) return SurfacePtr(nullptr, &SDL_FreeSurface);
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0),
                      &SDL_FreeSurface);
}

std::array<uint8_t, 4> Pixel(const SDL_Surface& s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// The alpha-weighted mean colour and the mean alpha of the whole picture, 0..255.
std::array<double, 4> Mean(const SDL_Surface& s) {
    std::array<double, 4> sum{};
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            const auto p = Pixel(s, x, y);
            for (int c = 0; c < 3; ++c) sum[c] += p[c] * (p[3] / 255.0);
            sum[3] += p[3];
        }
    }
    const double covered = sum[3] / 255.0;
    return {sum[0] / covered, sum[1] / covered, sum[2] / covered, sum[3] / (s.w * s.h)};
}

TEST(Icon, EverySizeShowsTheSameBadgeWithTransparentCorners) {
    const SurfacePtr full = LoadRgba("salvo.png");
    ASSERT_NE(full, nullptr) << IMG_GetError();
    ASSERT_EQ(full->w, 128);
    ASSERT_EQ(full->h, 128);
    const auto reference = Mean(*full);
    for (const int size : {128, 64, 48, 32}) {
        const std::string file =
            size == 128 ? "salvo.png" : "salvo-" + std::to_string(size) + ".png";
        SCOPED_TRACE(file);
        const SurfacePtr icon = LoadRgba(file);
        ASSERT_NE(icon, nullptr) << IMG_GetError();
        ASSERT_EQ(icon->w, size);
        ASSERT_EQ(icon->h, size);
        const int last = size - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_EQ(Pixel(*icon, x, y)[3], 0) << "corner " << x << ", " << y;
        EXPECT_EQ(Pixel(*icon, size / 2, size / 2)[3], 255) << "the badge's centre";
        // Averaging down keeps the colour and the covered share of the picture.
        const auto mean = Mean(*icon);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(mean[c], reference[c], 3.0) << "channel " << c;
    }
}

}  // namespace
