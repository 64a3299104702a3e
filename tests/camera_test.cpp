// The camera: edge steps that never leave the world, minimap placement with its shifted
// zones, and the camera step that combines them.
#include <gtest/gtest.h>

#include "world/camera.h"

namespace salvo::world {
namespace {

TEST(ClampScrollTest, StepsOnlyWhenTheWholeStepStaysInTheWorld) {
    const struct {
        int32_t direction, position, view, world, expected;
    } cases[] = {
        {1, 1900, 640, 2600, 1950},  // 1950 + 640 = 2590 still inside
        {1, 1950, 640, 2600, 1950}, {1, 2050, 480, 2600, 2100}, {1, 2100, 480, 2600, 2100},
        {-1, 50, 640, 2600, 0},     {-1, 40, 640, 2600, 40},   // a step would leave the world: none
                                                               // is taken
        {-1, 0, 480, 2600, 0},      {0, 500, 640, 2600, 500},  // no direction yet
        {0, 0, 640, 2600, 0},       {1, 0, 640, 640, 0},  // a world no wider than the view never
                                                          // scrolls
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.direction << ", " << c.position << ", " << c.view << ", " << c.world);
        EXPECT_EQ(ClampScroll(c.direction, c.position, c.view, c.world), c.expected);
    }
}

TEST(MiniMapPlacementTest, CornersAndTheJumpsIntoTheShiftedZones) {
    const struct {
        int16_t x, y;
        CameraPoint expected;
    } cases[] = {
        {11, 391, {0, 0}},        // top-left corner
        {60, 458, {1650, 2200}},  // last point before both shifted zones
        {61, 458, {1050, 2200}},  // one column right: 600 pixels back to the left
        {60, 459, {1650, 1900}},  // one row down: 300 pixels back up
        {87, 467, {1900, 2150}},  // bottom-right corner
        {87, 391, {1900, 0}},     // top-right corner
        {11, 467, {0, 2150}},     // bottom-left corner
        {30, 410, {650, 650}},    // 20 minimap pixels = 660 world pixels, snapped down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(MiniMapPlacement(c.x, c.y), c.expected);
    }
}

struct CameraCase {
    const char* name;
    PointerState pointer;
    bool drag;
    int16_t scrollX, scrollY;  ///< before
    int16_t expectedX, expectedY;
    bool expectedDrag;
};

TEST(CameraStepTest, EdgeStepsThenMinimapPlacement) {
    const CameraCase cases[] = {
        {"right and up", {true, true, 1, -1, false, 639, 0}, false, 100, 100, 150, 50, false},
        {"button held on the playfield",
         {true, true, 1, 1, true, 639, 479},
         false,
         100,
         100,
         100,
         100,
         false},
        {"no direction yet", {true, true, 0, 0, false, 20, 400}, false, 100, 100, 100, 100, false},
        {"placement wins over the edge step",
         {true, true, 1, 1, false, 60, 458},
         true,
         0,
         0,
         1650,
         2200,
         true},
        {"pointer on the minimap's ring ends the drag",
         {true, false, 1, 0, false, 88, 400},
         true,
         650,
         650,
         700,
         650,
         false},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t x = c.scrollX, y = c.scrollY;
        bool drag = c.drag;
        CameraStep(c.pointer, 2600, 2600, x, y, drag);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
        EXPECT_EQ(drag, c.expectedDrag);
    }
}

}  // namespace
}  // namespace salvo::world
