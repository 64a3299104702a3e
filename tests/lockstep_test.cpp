// Lockstep between two games: the same commands at the same pass on both, the delay that
// follows the round trips, and a schedule that slips rather than rushes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/input_delay.h"
#include "net/lockstep.h"
#include "net/pass_schedule.h"

namespace salvo::net {
namespace {

Command Order(uint8_t robot, int32_t x, int32_t y) {
    return {Command::Kind::order, {robot}, x, y};
}
const Command kPause{Command::Kind::pause, {}, 0, 0};
const Command kResume{Command::Kind::resume, {}, 0, 0};

/// Two games joined by a wire that takes `latency` of the sender's passes to deliver.
struct TwoGames {
    Lockstep blue{Side::blue};
    Lockstep red{Side::red};
    struct InFlight {
        int64_t arrives;  ///< the tick at which it arrives
        PassMessage message;
    };
    std::deque<InFlight> toRed, toBlue;
    std::vector<PassToStep> blueSteps, redSteps;
    int64_t tick = 0;
    int64_t blueWaits = 0, redWaits = 0;

    /// One tick of both games' loops: send what is due, deliver what has arrived, step.
    void Tick(int delay, int64_t latency) {
        for (PassMessage& m : blue.Due(delay)) toRed.push_back({tick + latency, m});
        for (PassMessage& m : red.Due(delay)) toBlue.push_back({tick + latency, m});
        Deliver(toRed, red);
        Deliver(toBlue, blue);
        StepOne(blue, blueSteps, blueWaits);
        StepOne(red, redSteps, redWaits);
        ++tick;
    }
    void Deliver(std::deque<InFlight>& wire, Lockstep& to) {
        while (!wire.empty() && wire.front().arrives <= tick) {
            ASSERT_FALSE(to.Received(wire.front().message));
            wire.pop_front();
        }
    }
    static void StepOne(Lockstep& game, std::vector<PassToStep>& steps, int64_t& waits) {
        if (std::optional<PassToStep> step = game.Step())
            steps.push_back(*step);
        else
            ++waits;
    }
};

TEST(LockstepTest, BothGamesStepTheSameCommandsAtTheSamePass) {
    struct Case {
        int delay;
        int64_t latency;
        int64_t waitsMost;  ///< passes a game may wait, per game, over the run
    };
    // A delay that covers the wire never waits past the first passes; one that does not
    // waits, and still steps the same commands.
    for (const Case c : {Case{3, 2, 3}, Case{6, 6, 7}, Case{2, 8, 1000}}) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + ", latency " + std::to_string(c.latency));
        TwoGames games;
        for (int i = 0; i < 300; ++i) {
            if (i % 7 == 0) games.blue.Give(Order(1, i, 40));
            if (i % 11 == 0) games.red.Give(Order(5, i, 600));
            if (i == 50) games.red.Give(kPause);
            games.Tick(c.delay, c.latency);
        }
        ASSERT_GT(games.redSteps.size(), 50u);
        const size_t both = std::min(games.blueSteps.size(), games.redSteps.size());
        int ordersSeen = 0;
        for (size_t p = 0; p < both; ++p) {
            const PassToStep& b = games.blueSteps[p];
            const PassToStep& r = games.redSteps[p];
            EXPECT_EQ(b.pass, static_cast<int64_t>(p));
            EXPECT_EQ(r.pass, static_cast<int64_t>(p));
            EXPECT_EQ(b.blue, r.blue) << "pass " << p;
            EXPECT_EQ(b.red, r.red) << "pass " << p;
            ordersSeen += !b.blue.empty();
        }
        EXPECT_GT(ordersSeen, 10);
        EXPECT_LE(games.blueWaits, c.waitsMost);
        EXPECT_LE(games.redWaits, c.waitsMost);
    }
}

TEST(LockstepTest, ACommandTakesEffectTheDelayAfterItIsGiven) {
    TwoGames games;
    for (int i = 0; i < 10; ++i) games.Tick(4, 1);
    const int64_t given = games.blue.NextPass();
    games.blue.Give(Order(2, 100, 100));
    games.blue.Give(kPause);  // two in one pass: both go, in order
    for (int i = 0; i < 10; ++i) games.Tick(4, 1);
    for (const PassToStep& s : games.redSteps) {
        if (s.pass == given + 4)
            EXPECT_EQ(s.blue, (std::vector<Command>{Order(2, 100, 100), kPause}));
        else
            EXPECT_TRUE(s.blue.empty()) << "pass " << s.pass;
    }
}

TEST(LockstepTest, AShrinkingDelayWaitsForTheStepsAndKeepsWhatWasGiven) {
    Lockstep game(Side::blue);
    EXPECT_EQ(game.Due(8).size(), 9u);  // passes 0 to 8
    game.Give(kResume);
    EXPECT_TRUE(game.Due(2).empty());  // 8 is sent already: nothing new
    EXPECT_EQ(game.NextToSend(), 9);
    for (int64_t p = 0; p < 7; ++p) ASSERT_FALSE(game.Received({p, {}}));
    for (int p = 0; p < 7; ++p) ASSERT_TRUE(game.Step());
    const std::vector<PassMessage> due = game.Due(2);  // next is 7: up to 9
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0], (PassMessage{9, {kResume}}));
}

TEST(LockstepTest, AMessageOutOfOrderIsRefused) {
    Lockstep game(Side::red);
    ASSERT_FALSE(game.Received({0, {}}));
    for (const int64_t pass : {0, 2, -1}) {
        const std::optional<LockstepError> error = game.Received({pass, {}});
        ASSERT_TRUE(error) << pass;
        EXPECT_EQ(error->why,
                  "the other side sent pass " + std::to_string(pass) + " where pass 1 was due");
    }
    EXPECT_FALSE(game.WaitingForOther());
    EXPECT_FALSE(game.CanStep());  // its own pass 0 is not sent yet
}

TEST(InputDelayTest, FollowsTheRoundTripsRisingAtOnceFallingSlowly) {
    InputDelay delay;
    EXPECT_EQ(delay.Passes(), InputDelay::kStart);
    // A LAN: the least delay.
    for (int i = 0; i < 20; ++i) {
        delay.OwnRoundTrip(2);
        delay.PeerRoundTrip(3);
    }
    EXPECT_EQ(delay.Wanted(), InputDelay::kLeast);
    delay.Update(16);
    EXPECT_EQ(delay.Passes(), InputDelay::kStart);  // not yet a second
    for (int s = 0; s < 10; ++s)
        for (int i = 0; i < 60; ++i) delay.Update(kPassMs);
    EXPECT_EQ(delay.Passes(), InputDelay::kLeast);
    // 150 ms with +-30 ms of jitter: enough passes for the one way and its spread.
    for (int i = 0; i < 40; ++i) {
        delay.OwnRoundTrip(i % 2 ? 120 : 180);
        delay.PeerRoundTrip(i % 2 ? 180 : 120);
    }
    delay.Update(kPassMs);
    const int wan = delay.Passes();
    EXPECT_GE(wan * kPassMs, 150 + 30);  // the slowest one way, with a pass to spare
    EXPECT_LE(wan, 20);
    // Beyond half a second the match waits instead.
    for (int i = 0; i < 40; ++i) delay.OwnRoundTrip(5000);
    delay.Update(kPassMs);
    EXPECT_EQ(delay.Passes(), InputDelay::kMost);
    delay.OwnRoundTrip(-1);  // a clock gone wrong is ignored
    EXPECT_EQ(delay.Wanted(), InputDelay::kMost);
}

TEST(PassScheduleTest, SixtyPassesASecondWithoutDriftAndSlippingWhenWaiting) {
    PassSchedule schedule(1000);
    EXPECT_EQ(schedule.DueAt(999), 0);
    EXPECT_EQ(schedule.DueAt(1000), 1);
    // A minute of frames every 7 ms: exactly 3600 passes, never a burst.
    int64_t most = 0;
    for (uint32_t now = 1000; now < 61000; now += 7) {
        const int64_t due = schedule.DueAt(now);
        most = std::max(most, due);
        for (int64_t i = 0; i < due; ++i) schedule.MarkStepped();
    }
    EXPECT_EQ(schedule.StepCount(), 3600);
    EXPECT_LE(most, 1);
    EXPECT_DOUBLE_EQ(schedule.Pace(61000), 3600.0 / 3600);
    // Waiting a moment for the other game is made up at once; half a second slips all but
    // the moment: the passes due then catch up nine passes, a few at a time.
    schedule.Waited(61000);
    EXPECT_EQ(schedule.SlippedMs(), 0u);
    schedule.Waited(61100);
    EXPECT_EQ(schedule.SlippedMs(), 0u);
    schedule.Waited(61500);
    EXPECT_EQ(schedule.SlippedMs(), 500u - PassSchedule::kCatchUpMs);
    EXPECT_EQ(schedule.DueAt(61500), 4);
    EXPECT_EQ(schedule.DueAt(61500, 60), 1 + 9);  // the pass due now, and nine to catch up
    EXPECT_NEAR(schedule.Pace(61500), 60.0 / 60.5, 1e-9);
    // A window that stalled steps a few at most at once.
    EXPECT_EQ(schedule.DueAt(70000), 4);
}

}  // namespace
}  // namespace salvo::net
