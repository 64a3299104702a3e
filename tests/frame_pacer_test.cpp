#include "platform/screen/frame_pacer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace salvo::platform {
namespace {

/// Time moves only through the frames' work and the pacer's sleeps; a sleep may be told to
/// wake up late, as a busy machine does.
class FakeClock final : public PacingClock {
  public:
    uint64_t now = 0;
    uint64_t oversleep = 0;  ///< the next sleep wakes this much after its deadline
    std::vector<uint64_t> sleptTo;
    uint64_t Now() const override { return now; }
    void SleepUntil(uint64_t deadline) override {
        sleptTo.push_back(deadline);
        if (deadline > now) now = deadline;
        now += oversleep;
        oversleep = 0;
    }
};

TEST(FramePacerTest, SleepsToASteadyDeadlineAndNeverBurstsAfterALateFrame) {
    // 60,000 ticks per second: a frame is 1000 ticks, the catch-up 30 (half a millisecond), the
    // late limit 250 (a quarter of a frame).
    FramePacer pacer(60'000, 60);
    ASSERT_EQ(pacer.CatchUp(), 30u);
    ASSERT_EQ(pacer.LateLimit(), 250u);
    FakeClock clock;
    clock.now = 1000;
    struct Frame {
        uint64_t work;       ///< ticks the pass takes before it flips
        uint64_t oversleep;  ///< how late the sleep wakes up
        uint64_t deadline;   ///< the deadline the pacer must sleep to
        uint64_t flip;       ///< when the flip then happens
        const char* why;
    };
    const Frame frames[] = {
        {0, 0, 1000, 1000, "the first frame goes at once"},
        {3, 0, 2000, 2000, "early: waits a whole period after the previous deadline"},
        {4, 120, 3000, 3120, "the sleep wakes 2 ms late"},
        {3, 0, 4090, 4090, "no burst: at most 30 ticks sooner than a period after it"},
        {3, 0, 5060, 5060, "catching up"},
        {3, 0, 6030, 6030, "catching up"},
        {3, 0, 7000, 7000, "back on the grid: the rate has not drifted"},
        {1, 400, 8000, 8400, "a wake-up later than a quarter of a frame"},
        {1, 0, 9400, 9400, "is a missed frame: the grid starts again from it"},
        {1800, 0, 11200, 11200, "a late frame goes at once"},
        {1, 0, 12200, 12200, "no burst: a whole period after the late frame"},
        {1, 0, 13200, 13200, "and steady from there"},
    };
    for (const Frame& f : frames) {
        clock.now += f.work;
        clock.oversleep = f.oversleep;
        EXPECT_EQ(pacer.WaitForFrame(clock), f.deadline) << f.why;
        EXPECT_EQ(clock.sleptTo.back(), f.deadline) << f.why << ": sleeps to the deadline itself";
        EXPECT_EQ(clock.now, f.flip) << f.why;
    }
    pacer.Reset();
    clock.now += 1;
    EXPECT_EQ(pacer.WaitForFrame(clock), clock.now) << "after a reset the next frame goes at once";
}

TEST(FramePacerTest, SixtyFramesTakeExactlyOneSecondWhenThePeriodIsNotWhole) {
    FramePacer pacer(1000, 60);  // 16.67 ticks per frame
    uint64_t t = pacer.Schedule(5000);
    for (int i = 0; i < 60; ++i) t = pacer.Schedule(t);
    EXPECT_EQ(t, 6000u);
    EXPECT_THROW(FramePacer(30, 60), std::invalid_argument);
}

TEST(FramePacerTest, TheMonotonicClockNeverWakesBeforeItsDeadline) {
    MonotonicClock clock;
    const uint64_t deadline = clock.Now() + 2'000'000;  // 2 ms ahead
    clock.SleepUntil(deadline);
    EXPECT_GE(clock.Now(), deadline);
    clock.SleepUntil(deadline - 1'000'000);  // already past: returns at once
    EXPECT_GE(clock.Now(), deadline);
}

TEST(FramePacerTest, AskingForPromptWakeUpsKeepsTheThreadsNiceValue) {
    int before = 0, after = 0;
    std::thread([&] {  // a thread of its own: its nice value changes nobody else's
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 7);
        before = getpriority(PRIO_PROCESS, 0);
        RequestPromptWakeUps();  // whether or not the kernel takes the wish
        after = getpriority(PRIO_PROCESS, 0);
    })
        .join();
    EXPECT_EQ(before, 7);
    EXPECT_EQ(after, 7) << "neither raised nor lowered";
}

}  // namespace
}  // namespace salvo::platform
