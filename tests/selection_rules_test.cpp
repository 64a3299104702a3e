// Which robot a click hits and which robots a band catches.
#include <gtest/gtest.h>

#include "input/selection_rules.h"

namespace salvo::input {
namespace {

TEST(HitByClickTest, BoxIs72WideAndReaches72UpFromTheFeet) {
    // A robot standing at (300, 300): the box is x 264..335 and y 228..299.
    const struct {
        float cx, cy;
        bool hit;
    } cases[] = {
        {300, 299, true},    {300, 300, false},  // the feet row itself is outside
        {300, 228, true},    {300, 227, false},  // 72 pixels up
        {264, 250, true},    {263, 250, false},  // left edge
        {335, 250, true},    {336, 250, false},  // right edge
        {335.5f, 250, true},                     // the release point may lie between pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.cx << ", " << c.cy << ")");
        EXPECT_EQ(HitByClick(300, 300, c.cx, c.cy), c.hit);
    }
    // A robot between pixels: its box edges are rounded down, on both sides.
    EXPECT_TRUE(HitByClick(300.7f, 300.7f, 264, 299));
    EXPECT_FALSE(HitByClick(300.7f, 300.7f, 336, 299));
}

TEST(CaughtByBandTest, EachDragDirectionHasItsOwnRule) {
    // Robots whose 72 x 72 boxes lie inside the square 100..300, cross its top edge, or
    // cross its left edge.
    const struct { float ux, uy; } inside{200, 200}, acrossTop{200, 110}, acrossLeft{110, 200};
    const struct {
        const char* drag;
        Band band;
        bool inside, acrossTop, acrossLeft;
    } cases[] = {
        // To the right: inside horizontally. Down: overlapping vertically.
        {"right and down", {100, 100, 300, 300}, true, true, false},
        // To the left: overlapping horizontally. Up: inside vertically.
        {"left and up", {300, 300, 100, 100}, true, false, true},
        {"right and up", {100, 300, 300, 100}, true, false, false},
        {"left and down", {300, 100, 100, 300}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        EXPECT_EQ(CaughtByBand(inside.ux, inside.uy, c.band), c.inside);
        EXPECT_EQ(CaughtByBand(acrossTop.ux, acrossTop.uy, c.band), c.acrossTop);
        EXPECT_EQ(CaughtByBand(acrossLeft.ux, acrossLeft.uy, c.band), c.acrossLeft);
    }
    // Far outside the band nothing is caught in any direction.
    EXPECT_FALSE(CaughtByBand(600, 600, {100, 100, 300, 300}));
    EXPECT_FALSE(CaughtByBand(600, 600, {300, 300, 100, 100}));
}

}  // namespace
}  // namespace salvo::input
