#include "platform/frame_pacer.h"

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
    FramePacer pacer(600, 60);  // a counter of 600 ticks per second: one frame is 10 ticks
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
        {3, 0, 1010, 1010, "early: waits a whole period after the previous deadline"},
        {4, 2, 1020, 1022, "the sleep wakes late"},
        {3, 0, 1030, 1030, "a late wake-up does not move the schedule"},
        {25, 0, 1055, 1055, "a late frame goes at once"},
        {1, 0, 1065, 1065, "no burst: a whole period after the late frame"},
        {1, 0, 1075, 1075, "and steady from there"},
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
