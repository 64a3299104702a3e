// The robot sprite sheets as the game cuts them: 2 walking frames x 24 facings per sheet.
#include <gtest/gtest.h>

#include <string>

#include "image.h"

namespace {

using assetgen::Image;
using assetgen::kTransparent;

struct SheetCase {
    const char* file;
    int frame;  ///< frame width and height the game cuts
};

class RobotSheetTest : public testing::TestWithParam<SheetCase> {
  protected:
    static Image Load(const char* file) {
        return assetgen::ReadBmp(std::filesystem::path(SALVO_ASSET_DIR) / file);
    }
};

TEST_P(RobotSheetTest, HasTwoWalkingFramesForEachOf24Facings) {
    const SheetCase c = GetParam();
    const Image sheet = Load(c.file);
    EXPECT_EQ(sheet.Width(), 2 * c.frame);
    EXPECT_EQ(sheet.Height(), 24 * c.frame);
}

// Each frame shows a robot, stays clear of its own edge (so a frame never bleeds into its
// neighbours), and uses no colour so dark that it would read as transparent black.
TEST_P(RobotSheetTest, EveryFrameIsDrawnInsideItsCell) {
    const SheetCase c = GetParam();
    const Image sheet = Load(c.file);
    ASSERT_EQ(sheet.Height(), 24 * c.frame);
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 2; ++col) {
            int covered = 0, onEdge = 0, tooDark = 0;
            for (int y = 0; y < c.frame; ++y) {
                for (int x = 0; x < c.frame; ++x) {
                    const assetgen::Rgb p = sheet.At(col * c.frame + x, row * c.frame + y);
                    if (p == kTransparent) continue;
                    ++covered;
                    if (x == 0 || y == 0 || x == c.frame - 1 || y == c.frame - 1) ++onEdge;
                    if (p.r < 8 && p.g < 8 && p.b < 8) ++tooDark;
                }
            }
            SCOPED_TRACE("facing " + std::to_string(row) + ", column " + std::to_string(col));
            EXPECT_GT(covered, c.frame * c.frame / 10);
            EXPECT_EQ(onEdge, 0);
            EXPECT_EQ(tooDark, 0);
        }
    }
}

// A walking robot alternates the two columns; they must show different poses.
TEST_P(RobotSheetTest, WalkingFramesDifferInEveryFacing) {
    const SheetCase c = GetParam();
    const Image sheet = Load(c.file);
    ASSERT_EQ(sheet.Height(), 24 * c.frame);
    for (int row = 0; row < 24; ++row) {
        int different = 0;
        for (int y = 0; y < c.frame; ++y)
            for (int x = 0; x < c.frame; ++x)
                if (!(sheet.At(x, row * c.frame + y) == sheet.At(c.frame + x, row * c.frame + y)))
                    ++different;
        EXPECT_GT(different, c.frame * c.frame / 50) << "facing " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, RobotSheetTest,
                         testing::Values(SheetCase{"robot1.bmp", 82}, SheetCase{"robot.bmp", 72},
                                         SheetCase{"robot0.bmp", 82}, SheetCase{"robot3.bmp", 80}),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
