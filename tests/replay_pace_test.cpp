// The pace of a replay in the window: recorded time against the wall clock, speeds, pause, step.
#include <gtest/gtest.h>

#include "replay/replay_pace.h"

namespace salvo::headless {
namespace {

// Each case gets a fresh pace, whose first Wait makes recorded 1000 ms and wall 5000 ms the
// reference. The second wait is the recorded distance divided by the speed, less the wall time
// gone since, and 0 once the reading is late. At 8x, 100 ms gives 12.5, expected as 12, so at wall
// 5012 nothing is left to wait.
TEST(ReplayPaceTest, ReadingsGoAsTheWallClockReachesThemAtEachSpeed) {
    const struct {
        int speed;
        uint32_t reading;  ///< recorded 1000 ms at the start
        uint64_t wall;     ///< the wall clock 5000 ms at the start
        uint64_t wait;
    } cases[] = {
        {1, 1100, 5000, 100}, {1, 1100, 5060, 40}, {1, 1100, 5100, 0},  {1, 1100, 5300, 0},
        {2, 1100, 5000, 50},  {4, 1100, 5000, 25}, {8, 1100, 5000, 12}, {8, 1100, 5012, 0},
        {1, 1000, 5000, 0},  // the first reading sets the pace
    };
    for (const auto& c : cases) {
        ReplayPace pace;
        pace.SetSpeed(c.speed);
        ASSERT_EQ(pace.Wait(1000, 5000), 0u);
        EXPECT_EQ(pace.Wait(c.reading, c.wall), c.wait)
            << c.speed << "x, reading " << c.reading << " at " << c.wall;
    }
}

TEST(ReplayPaceTest, AChangeOfSpeedGoesOnWithoutAJump) {
    ReplayPace pace;
    EXPECT_EQ(pace.Wait(0, 100), 0u);
    EXPECT_EQ(pace.Wait(1000, 1100), 0u);
    pace.SetSpeed(8);
    // At 1x this reading would be due at wall 1116 and wait 15 ms. After the change of speed it
    // becomes the new reference instead.
    EXPECT_EQ(pace.Wait(1016, 1101), 0u) << "the new pace starts here";
    EXPECT_EQ(pace.Wait(1816, 1101), 100u) << "800 recorded ms take 100 ms at 8x";
    pace.SetSpeed(3);
    EXPECT_EQ(pace.Speed(), 8) << "only 1, 2, 4 and 8";
}

TEST(ReplayPaceTest, APauseHoldsTheFrameAndGoingOnDoesNotHurry) {
    ReplayPace pace;
    EXPECT_EQ(pace.Wait(0, 0), 0u);
    EXPECT_FALSE(pace.Holds());
    pace.SetPaused(true);
    EXPECT_TRUE(pace.Holds());
    EXPECT_EQ(pace.Wait(16, 16), 0u) << "on to the frame, which holds";
    pace.SetPaused(false);
    EXPECT_FALSE(pace.Holds());
    EXPECT_EQ(pace.Wait(16, 60000), 0u) << "a minute later";
    // Were the reference still at (0, 0), reading 32 would be long overdue and return 0, and the
    // replay would race to catch up.
    EXPECT_EQ(pace.Wait(32, 60000), 16u) << "paced from where it went on";
}

TEST(ReplayPaceTest, AStepLetsOneFrameGoBy) {
    ReplayPace pace;
    pace.Step();
    EXPECT_TRUE(pace.Paused()) << "a step while running pauses";
    EXPECT_TRUE(pace.Holds());
    pace.Step();
    EXPECT_FALSE(pace.Holds()) << "this frame goes";
    pace.FrameShown();
    EXPECT_TRUE(pace.Holds()) << "the next one holds";
    // The step was used up by the first FrameShown, so a second call must not release another
    // frame.
    pace.FrameShown();
    EXPECT_TRUE(pace.Holds());
}

}  // namespace
}  // namespace salvo::headless
