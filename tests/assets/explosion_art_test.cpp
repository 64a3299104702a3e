// The explosion sheets: one row of 124 x 128 cells that the game shows one per frame.
#include <gtest/gtest.h>

#include <string>

#include "image.h"

namespace {

using assetgen::Image;

// Checks that each explosion sheet is exactly one row of equal cells, then walks the cells from
// left to right, comparing each cell's count of visible pixels with that of the cell before it.
// The size assertions come first because the counting addresses pixels by cell number.
constexpr int kCellWidth = 124, kCellHeight = 128;

struct ExplosionCase {
    const char* file;
    int cells;
};

class ExplosionSheetTest : public testing::TestWithParam<ExplosionCase> {};

// Cells count from 0, so cell 2 covers columns 248 to 371 of the sheet.
int CoveredPixels(const Image& sheet, int cell) {
    int covered = 0;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            if (!(sheet.At(cell * kCellWidth + x, y) == assetgen::kTransparent)) ++covered;
    return covered;
}

TEST_P(ExplosionSheetTest, HasItsCellsInOneRowAndEveryCellShowsFire) {
    const ExplosionCase c = GetParam();
    const Image sheet = assetgen::ReadBmp(std::filesystem::path(SALVO_ASSET_DIR) / c.file);
    ASSERT_EQ(sheet.Width(), c.cells * kCellWidth);
    ASSERT_EQ(sheet.Height(), kCellHeight);
    // No count can be -1, so the first cell passes the comparison below.
    int previous = -1;
    for (int cell = 0; cell < c.cells; ++cell) {
        const int covered = CoveredPixels(sheet, cell);
        EXPECT_GT(covered, 100) << "cell " << cell + 1;
        // An animation, not one picture repeated.
        EXPECT_NE(covered, previous) << "cell " << cell + 1;
        previous = covered;
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, ExplosionSheetTest,
                         testing::Values(ExplosionCase{"explosion2.bmp", 17},
                                         ExplosionCase{"explosion1.bmp", 15}),
                         [](const testing::TestParamInfo<ExplosionCase>& info) {
                             // GoogleTest allows no dot in a test name: "explosion2.bmp" becomes
                             // "explosion2".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
