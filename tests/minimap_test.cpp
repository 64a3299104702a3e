// The minimap step: background, obstacle marks, base marks by owner and the view frame.
#include <gtest/gtest.h>

#include "test_support.h"
#include "world/minimap.h"

namespace salvo::world {
namespace {

// Five different colours, none of them 0, so one pixel tells which picture was drawn last there,
// or that nothing was drawn.
constexpr uint32_t kBackground = 0x203020;
constexpr uint32_t kBlock = 0x808080;
constexpr uint32_t kPlayerBase = 0x2040F0;
constexpr uint32_t kEnemyBase = 0xF04020;
constexpr uint32_t kView = 0xF0F0F0;

/// A 20 x 14 frame one pixel wide with a transparent inside, like the game's own.
std::unique_ptr<platform::Surface> ViewFrame() {
    // The inside keeps the 0 of a new surface, which the drawing has to treat as transparent.
    auto frame = platform::Surface::Create(20, 14);
    for (int x = 0; x < 20; ++x) frame->SetPixel(x, 0, kView), frame->SetPixel(x, 13, kView);
    for (int y = 0; y < 14; ++y) frame->SetPixel(0, y, kView), frame->SetPixel(19, y, kView);
    return frame;
}

TEST(MiniMapTest, MarksObstaclesBasesByOwnerAndTheView) {
    // Drawn at (10, 390), the background covers x 10 to 87 and y 390 to 467.
    const auto background = test::Filled(78, 78, kBackground);
    const auto block = test::Filled(4, 4, kBlock);
    const auto playerBase = test::Filled(4, 4, kPlayerBase);
    const auto enemyBase = test::Filled(4, 4, kEnemyBase);
    const auto view = ViewFrame();
    const MiniMapPictures pictures{*background, *block, *playerBase, *enemyBase, *view};

    MapGrid grid(21, 21);  // one cell more than the minimap shows on each axis
    // Cell (20, 20) would start at 10 + Int(20 x 130 / 33) = 88 and y 468, just outside the
    // background, so it must be left out.
    for (auto [c, r] : {std::pair{0, 0}, {17, 5}, {19, 19}, {20, 20}}) grid(c, r) = kObstacleCell;
    BaseArray bases;
    // A base's world position is divided by 33 and cut to a whole number: 131 gives 3, so x 13 and
    // y 393, and 2339 gives 70, so x 80 and y 460.
    bases(1) = {131, 131, kPlayerOwned};
    bases(2) = {2339, 2339, kEnemyOwned};
    bases(3) = {700, 1000, kNeutral};
    // The last two bases lie on the third, so they add no marks elsewhere.
    bases(4) = bases(5) = bases(3);

    auto back = platform::Surface::Create(640, 480);
    platform::Rect srcRect;
    DrawMiniMap(pictures, grid, bases, 1950, 2100, 10, 390, *back, srcRect);

    // The order of drawing is checked too: (13, 393) belongs both to the block of cell (0, 0) and
    // to the first base, and the base must win. The camera gives 10 + Int(1950 / 33) = 69 and 390
    // + Int(2100 / 33) = 453; a frame 20 wide then ends at x 88.
    const struct {
        int x, y;
        uint32_t colour;
        const char* what;
    } expected[] = {
        {50, 440, kBackground, "background"},
        {10, 390, kBlock, "cell (0, 0)"},
        {76, 409, kBlock, "cell (17, 5): 10 + Int(17 x 130 / 33)"},
        {87, 467, kBlock, "cell (19, 19), its last pixel"},
        {89, 469, 0, "cell (20, 20) is not shown"},
        {13, 393, kPlayerBase, "base at (131, 131)"},
        {16, 396, kPlayerBase, "its last pixel"},
        {80, 460, kEnemyBase, "base at (2339, 2339)"},
        {31, 420, kBlock, "a neutral base looks like an obstacle"},
        {69, 453, kView, "view frame of camera (1950, 2100)"},
        {88, 453, kView, "one pixel past the background's right edge"},
        {88, 466, kView, "its bottom-right corner"},
        {75, 459, kBackground, "the frame's inside is transparent"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(back->GetPixel(e.x, e.y), e.colour);
    }
}

TEST(MiniMapTest, OnlyTheOpenInsideOfTheBoxIsTheMinimap) {
    // The bounds themselves are outside: x runs from 11 to 87 and y from 391 to 467. The
    // background's first column and row, at 10 and 390, therefore do not count as inside.
    EXPECT_TRUE(InsideMiniMap(11, 391));
    EXPECT_TRUE(InsideMiniMap(87, 467));
    EXPECT_FALSE(InsideMiniMap(10, 400));
    EXPECT_FALSE(InsideMiniMap(88, 400));
    EXPECT_FALSE(InsideMiniMap(50, 390));
    EXPECT_FALSE(InsideMiniMap(50, 468));
}

}  // namespace
}  // namespace salvo::world
