#include <gtest/gtest.h>

#include "platform/pictures/surface.h"
#include "test_support.h"
#include "world/tile_layer.h"

namespace salvo::world {
namespace {

constexpr uint32_t kOpen = 0x506040;
constexpr uint32_t kBlocked = 0x909090;
constexpr uint32_t kOld = 0x123456;

/// A 20 x 20 grid whose odd columns are obstacles, so the screen shows stripes of tiles.
class TileLayerTest : public ::testing::Test {
  protected:
    TileLayerTest() : grid(20, 20) {
        for (int c = 1; c < 20; c += 2)
            for (int r = 0; r < 20; ++r) grid(c, r) = kObstacleCell;
    }
    void Draw(int16_t scrollX, int16_t scrollY, bool trap = false) {
        DrawTileLayer(grid, scrollX, scrollY, {open.get(), blocked.get(), nullptr}, *buffer, *back,
                      srcRect, trap);
    }
    /// The x of every change of colour along screen row y.
    std::vector<int> ColumnEdges(int y) const {
        std::vector<int> edges;
        for (int x = 1; x < 640; ++x)
            if (back->GetPixel(x, y) != back->GetPixel(x - 1, y)) edges.push_back(x);
        return edges;
    }

    MapGrid grid;
    std::unique_ptr<platform::Surface> open = test::Filled(130, 130, kOpen);
    std::unique_ptr<platform::Surface> blocked = test::Filled(130, 130, kBlocked);
    std::unique_ptr<platform::Surface> buffer = test::Filled(780, 650, kOld);
    std::unique_ptr<platform::Surface> back = platform::Surface::Create(640, 480);
    platform::Rect srcRect;
};

TEST_F(TileLayerTest, CameraAtOriginShowsFourColumnsAndAPiece) {
    Draw(0, 0);
    EXPECT_EQ(ColumnEdges(0), (std::vector<int>{130, 260, 390, 520}));
    EXPECT_EQ(back->GetPixel(0, 0), kOpen);      // column 0
    EXPECT_EQ(back->GetPixel(639, 479), kOpen);  // left 120 pixels of column 4
    EXPECT_EQ(back->GetPixel(130, 479), kBlocked);
    EXPECT_EQ(srcRect, (platform::Rect{0, 0, 640, 480}));
}

TEST_F(TileLayerTest, OffsetsCutTheFirstColumnAndRow) {
    for (const int16_t scrollX : {50, 130, 1950}) {
        SCOPED_TRACE(scrollX);
        Draw(scrollX, 100, /*trap=*/true);  // at 1950 the buffer's sixth column is beyond the map
        const int ox = scrollX % 130;
        std::vector<int> expected;
        for (int x = 130 - ox; x < 640; x += 130) expected.push_back(x);
        EXPECT_EQ(ColumnEdges(200), expected);
        const bool firstBlocked = (scrollX / 130) % 2 == 1;
        EXPECT_EQ(back->GetPixel(0, 0), firstBlocked ? kBlocked : kOpen);
    }
}

TEST_F(TileLayerTest, RowsFollowTheVerticalOffset) {
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 20; ++r) grid(c, r) = r % 2 == 1 ? kObstacleCell : kOpenCell;
    Draw(0, 170);  // rows 1 (from its 40th line) to 4
    EXPECT_EQ(back->GetPixel(5, 0), kBlocked);
    EXPECT_EQ(back->GetPixel(5, 89), kBlocked);
    EXPECT_EQ(back->GetPixel(5, 90), kOpen);
    EXPECT_EQ(back->GetPixel(5, 220), kBlocked);
}

TEST_F(TileLayerTest, CellsBeyondTheGridKeepTheBufferContents) {
    Draw(1900, 2200, /*trap=*/true);            // rows 20 and 21 lie beyond the map
    EXPECT_EQ(back->GetPixel(10, 0), kOpen);    // column 14, row 16
    EXPECT_EQ(back->GetPixel(10, 399), kOpen);  // row 19
    EXPECT_EQ(back->GetPixel(10, 479), kOld);   // row 20 was never drawn
    EXPECT_THROW(Draw(1900, 2200, /*trap=*/false), std::out_of_range);
}

TEST_F(TileLayerTest, ACellWithoutAPictureDrawsNothing) {
    grid(0, 0) = 2;
    grid(2, 0) = 7;
    Draw(0, 0);
    EXPECT_EQ(back->GetPixel(5, 5), kOld);
    EXPECT_EQ(back->GetPixel(265, 5), kOld);
}

}  // namespace
}  // namespace salvo::world
