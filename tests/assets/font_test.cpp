// The bitmap font of the acknowledgement messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "image.h"

namespace {

using assetgen::Image;
using assetgen::Rgb;

// Cuts the font sheet into 26 square cells in one row and checks that each holds enough light and
// enough transparent pixels, and that no two cells are alike.
constexpr int kCell = 15;

// Pixels are collected row by row, so two glyphs compare equal only if all 225 pixels match.
std::vector<Rgb> Glyph(const Image& font, int index) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) pixels.push_back(font.At(index * kCell + x, y));
    return pixels;
}

TEST(BitmapFont, TwentySixDistinctLightGlyphsOnTransparentCells) {
    const Image font = assetgen::ReadBmp(std::filesystem::path(SALVO_ASSET_DIR) / "myfont.bmp");
    ASSERT_EQ(font.Width(), 26 * kCell);
    ASSERT_EQ(font.Height(), kCell);
    std::vector<std::vector<Rgb>> glyphs;
    for (int i = 0; i < 26; ++i) {
        SCOPED_TRACE(static_cast<char>('a' + i));
        const std::vector<Rgb> g = Glyph(font, i);
        int transparent = 0, light = 0;
        for (const Rgb& p : g) {
            transparent += p == assetgen::kTransparent;
            // A sum above 400 means the three channels average more than 133.
            light += p.r + p.g + p.b > 400;
        }
        // Strokes are drawn in a light colour; most of the cell lets the picture behind show.
        EXPECT_GE(light, 8);
        // At least 75 of the 225 pixels.
        EXPECT_GE(transparent, kCell * kCell / 3);
        // Comparing only with the glyphs before it tests each pair once.
        for (size_t other = 0; other < glyphs.size(); ++other)
            EXPECT_NE(g, glyphs[other]) << "same as " << static_cast<char>('a' + other);
        glyphs.push_back(g);
    }
}

}  // namespace
