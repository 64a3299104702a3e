// The time the robots move by stands while the match is paused, and a timer's tick keeps its
// place in its interval across a pause.
#include <gtest/gtest.h>

#include "match/match_time.h"
#include "platform/events/timer.h"

namespace salvo {
namespace {

TEST(MatchTimeTest, StandsWhilePausedAndGoesOnWithoutAJump) {
    platform::ManualClock clock;
    MatchTime time(clock);
    clock.Advance(1000);
    EXPECT_EQ(time.TickCount(), 1000u) << "no pause yet: the clock's own reading";
    time.Pause(clock.TickCount());
    clock.Advance(5000);
    EXPECT_EQ(time.TickCount(), 1000u);
    time.Resume(clock.TickCount());
    EXPECT_EQ(time.TickCount(), 1000u) << "on from where it stood";
    clock.Advance(16);
    EXPECT_EQ(time.TickCount(), 1016u);
    time.Pause(clock.TickCount());
    time.Pause(clock.TickCount() + 100);  // a second pause while paused changes nothing
    clock.Advance(300);
    time.Resume(clock.TickCount());
    time.Resume(clock.TickCount() + 100);
    clock.Advance(4);
    EXPECT_EQ(time.TickCount(), 1020u) << "both pauses taken off";
}

TEST(MatchTimeTest, ATimerHeldOverAPauseTicksWhenTheRestOfItsIntervalHasPassed) {
    int ticks = 0;
    platform::Timer timer(1000, [&] { ++ticks; });
    timer.SetEnabled(true, 0);
    EXPECT_FALSE(timer.FireIfDue(700));
    timer.Hold(700);
    EXPECT_TRUE(timer.Held());
    EXPECT_FALSE(timer.FireIfDue(5000)) << "held";
    timer.Resume(9000);
    EXPECT_FALSE(timer.FireIfDue(9299));
    EXPECT_TRUE(timer.FireIfDue(9300)) << "300 ms were left";
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.FireIfDue(10299));
    EXPECT_TRUE(timer.FireIfDue(10300)) << "then every second again";
    timer.Hold(10500);
    timer.SetEnabled(false, 10500);
    timer.Resume(11000);
    EXPECT_FALSE(timer.Enabled()) << "disabling forgets the hold";
}

}  // namespace
}  // namespace salvo
