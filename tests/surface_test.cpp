/*
 * Pins down how pictures are copied and loaded. BltFast either copies a whole source rectangle or
 * refuses and leaves the destination untouched, and it skips black pixels. LoadSurface reads a BMP
 * and repeats it across and down, and the result still works as a source for BltFast. The loading
 * tests write their own BMP files into a temporary folder, so they need no game assets.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "gfx/load_surface.h"
#include "platform/pictures/surface.h"
#include "test_support.h"

namespace salvo {
namespace {

using platform::Rect;
using platform::Surface;

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// The point is the top left corner in the destination. The rectangle is in source coordinates,
// with Right and Bottom exclusive: at (12, 4) an 8 x 6 copy ends at 12 + 8 = 20 and 4 + 6 = 10,
// which still fits a 20 x 10 destination.
struct BltCase {
    const char* name;
    int x, y;
    Rect rect;
    bool drawn;
};

// The destination is 20 x 10; the source 8 x 6.
const BltCase kBltCases[] = {
    {"inside", 3, 2, {0, 0, 8, 6}, true},
    {"touching the right and bottom edges", 12, 4, {0, 0, 8, 6}, true},
    {"crossing the left edge", -1, 2, {0, 0, 8, 6}, false},
    {"crossing the top edge", 3, -1, {0, 0, 8, 6}, false},
    {"crossing the right edge", 13, 2, {0, 0, 8, 6}, false},
    {"crossing the bottom edge", 3, 5, {0, 0, 8, 6}, false},
    {"empty rectangle", 3, 2, {4, 0, 4, 6}, false},
    {"inverted rectangle", 3, 2, {5, 0, 4, 6}, false},
    {"rectangle leaving the source", 3, 2, {2, 0, 9, 6}, false},
    {"rectangle left of the source", 3, 2, {-124, 0, 0, 6}, false},
};

TEST(BltFastTest, DrawsOnlyWhenEverythingIsInside) {
    for (const BltCase& c : kBltCases) {
        SCOPED_TRACE(c.name);
        auto dest = test::Filled(20, 10, kBlue);
        auto src = test::Filled(8, 6, kRed);
        EXPECT_EQ(dest->BltFast(c.x, c.y, *src, c.rect), c.drawn);
        // Counting over the whole destination catches a partial copy that the return value alone
        // would hide. A drawn case must give exactly 8 * 6 = 48 red pixels.
        int red = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) red += dest->GetPixel(x, y) == kRed;
        // These can be zero or negative for the empty and inverted rectangles, so they are used
        // only when the case is drawn.
        const int w = c.rect.Right - c.rect.Left, h = c.rect.Bottom - c.rect.Top;
        EXPECT_EQ(red, c.drawn ? w * h : 0) << "no clipping: all or nothing";
    }
}

TEST(BltFastTest, BlackSourcePixelsAreTransparent) {
    auto dest = test::Filled(4, 4, kBlue);
    auto src = test::Filled(2, 2, kRed);
    src->SetPixel(1, 1, 0x000000);
    src->SetPixel(0, 1, 0x010000);  // near-black is a colour like any other
    ASSERT_TRUE(dest->BltFast(1, 1, *src, {0, 0, 2, 2}));
    // The copy starts at (1, 1), so source (0, 0) lands here, the black (1, 1) would land on (2,
    // 2) and the near-black (0, 1) lands on (1, 2).
    EXPECT_EQ(dest->GetPixel(1, 1), kRed);
    EXPECT_EQ(dest->GetPixel(2, 2), kBlue);
    EXPECT_EQ(dest->GetPixel(1, 2), 0x010000u);
}

TEST(BltFastTest, CopiesTheSourceRectangleToThePoint) {
    auto dest = platform::Surface::Create(10, 10);
    auto src = platform::Surface::Create(4, 4);
    // The one coloured pixel sits at the rectangle's own corner and must land on the given point.
    // If the source offset were added as well, it would land on (7, 9).
    src->SetPixel(2, 3, kRed);
    ASSERT_TRUE(dest->BltFast(5, 6, *src, {2, 3, 4, 4}));
    EXPECT_EQ(dest->GetPixel(5, 6), kRed);
}

class LoadSurfaceTest : public ::testing::Test {
  protected:
    test::TempDir dir{"salvo-load-surface"};
    // A failed save is only recorded, and the path is returned all the same, so the load that
    // follows runs into the missing file too.
    std::filesystem::path Bmp(const char* name, const Surface& picture) {
        const std::filesystem::path file = dir.path() / name;
        EXPECT_EQ(SDL_SaveBMP(picture.Raw(), file.string().c_str()), 0);
        return file;
    }
};

TEST_F(LoadSurfaceTest, RepeatsOnePixelIntoALine) {
    auto pixel = test::Filled(1, 1, 0x40C040);
    // The two numbers are repeat counts, not a size in pixels; they match the width here only
    // because the picture is one pixel wide.
    auto line = gfx::LoadSurface(Bmp("line.bmp", *pixel), 640, 1);
    ASSERT_EQ(line->Width(), 640);
    ASSERT_EQ(line->Height(), 1);
    for (int x : {0, 1, 320, 639}) EXPECT_EQ(line->GetPixel(x, 0), 0x40C040u);
}

TEST_F(LoadSurfaceTest, RepeatsATileSixByFive) {
    auto tile = test::Filled(130, 130, 0x605040);
    tile->SetPixel(0, 0, 0xFFFFFF);  // marks each copy's corner
    auto buffer = gfx::LoadSurface(Bmp("tile.bmp", *tile), 6, 5);
    ASSERT_EQ(buffer->Width(), 780);
    ASSERT_EQ(buffer->Height(), 650);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            // White at each corner with the tile's colour right beside it shows repetition. A tile
            // stretched six times would have a white patch several pixels wide.
            EXPECT_EQ(buffer->GetPixel(col * 130, row * 130), 0xFFFFFFu);
            EXPECT_EQ(buffer->GetPixel(col * 130 + 1, row * 130), 0x605040u);
        }
}

TEST_F(LoadSurfaceTest, KeepsBlackTransparent) {
    auto picture = test::Filled(2, 1, 0xC0C0C0);
    picture->SetPixel(1, 0, 0x000000);
    auto loaded = gfx::LoadSurface(Bmp("keyed.bmp", *picture), 1, 1);
    auto dest = test::Filled(2, 1, kBlue);
    ASSERT_TRUE(dest->BltFast(0, 0, *loaded, {0, 0, 2, 1}));
    EXPECT_EQ(dest->GetPixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(dest->GetPixel(1, 0), kBlue);
}

TEST_F(LoadSurfaceTest, MissingFileNamesTheFile) {
    try {
        // Caught by hand rather than with EXPECT_THROW because the message is examined: it has to
        // tell the user which file is missing.
        gfx::LoadSurface(dir.path() / "absent.bmp", 1, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("absent.bmp"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace salvo
