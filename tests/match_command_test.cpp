// Match::Apply, the one entry for commands: orders send the robots named and draw their
// answer, pause and resume read the clock once and only when they change whether the match
// stands, and a command the match cannot take changes nothing.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "match/match.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "test_support.h"
#include "world/map_grid.h"

namespace salvo {
namespace {

/// The game's clock, counting how often it is read.
class CountingClock final : public platform::Clock {
  public:
    uint32_t TickCount() const override {
        ++reads;
        return now;
    }
    uint32_t now = 1000;
    mutable int reads = 0;
};

struct MatchOnly {
    explicit MatchOnly(uint32_t seed = 11) : random(seed), match(clock, random, [](int16_t) {}) {
        match.SetMap(world::ReadMapFile(test::AssetDir() / "map1.txt").grid);
        match.Start();
        match.CreateRobots();
    }
    const RobotRecord& Robot(int16_t i) const { return match.State().module.PlayerRobots(i); }

    CountingClock clock;
    platform::Random random;
    Match match;
};

TEST(MatchCommandTest, AnOrderSendsTheRobotsItNamesAndAnswers) {
    MatchOnly m;
    const Match::Applied applied = m.match.Apply(Order{Side::Player, {4, 1}, 431, 120});
    const std::set<std::string> answers = {"on your commands", "yes commander", "at your orders"};
    EXPECT_TRUE(answers.contains(applied.acknowledgement)) << applied.acknowledgement;
    EXPECT_FALSE(applied.standingChanged);
    for (int16_t i = 0; i <= 5; ++i) {
        const bool sent = i == 4 || i == 1;
        EXPECT_EQ(m.Robot(i).OrderX == 431 && m.Robot(i).OrderY == 120, sent) << "robot " << i;
    }
}

TEST(MatchCommandTest, AnOrderWithoutRobotsStillDrawsItsAnswer) {
    // Two matches from one seed: an order to nobody draws from the match's random source as
    // an order to a robot does, so what the match draws next is the same in both.
    MatchOnly nobody, one, none;
    EXPECT_FALSE(nobody.match.Apply(Order{Side::Player, {}, 5, 5}).acknowledgement.empty());
    one.match.Apply(Order{Side::Player, {0}, 5, 5});
    const float next = one.random.Rnd();
    EXPECT_EQ(nobody.random.Rnd(), next);
    EXPECT_NE(none.random.Rnd(), next) << "without the order the draw is another";
}

TEST(MatchCommandTest, PauseAndResumeReadTheClockOnlyWhenTheyChangeWhetherTheMatchStands) {
    const struct {
        bool standing;
        Command command;
        bool changes;
    } cases[] = {
        {false, Pause{Side::Player}, true}, {true, Pause{Side::Player}, false},
        {true, Resume{Side::Player}, true}, {false, Resume{Side::Player}, false},
        {false, Pause{Side::Enemy}, true},  // either side stands the match for both
        {true, Resume{Side::Enemy}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "standing " << c.standing << ", command " << c.command.index());
        MatchOnly m;
        if (c.standing) m.match.Apply(Pause{Side::Player});
        m.clock.now = 2500;
        const int reads = m.clock.reads;
        const Match::Applied applied = m.match.Apply(c.command);
        EXPECT_EQ(applied.standingChanged, c.changes);
        EXPECT_EQ(m.clock.reads - reads, c.changes ? 1 : 0);
        if (c.changes) {
            EXPECT_EQ(applied.at, 2500u);
        }
        EXPECT_EQ(m.match.Standing(), c.standing != c.changes);
        EXPECT_TRUE(applied.acknowledgement.empty());
    }
}

TEST(MatchCommandTest, TheRobotsTimeStandsFromThePauseToTheResume) {
    MatchOnly m;
    m.clock.now = 3000;
    m.match.Apply(Pause{Side::Player});
    m.clock.now = 7000;
    EXPECT_EQ(m.match.Time().TickCount(), 3000u);
    m.match.Apply(Resume{Side::Player});
    m.clock.now = 7016;
    EXPECT_EQ(m.match.Time().TickCount(), 3016u) << "the four seconds standing are not counted";
}

TEST(MatchCommandTest, ACommandTheMatchCannotTakeChangesNothing) {
    const Command refused[] = {
        Order{Side::Enemy, {0}, 100, 100},  // the red side's robots obey no one yet
        Order{Side::Player, {0, 6}, 100, 100},
        Order{Side::Player, {-1}, 100, 100},
    };
    for (const Command& command : refused) {
        MatchOnly m, untouched;
        EXPECT_THROW(m.match.Apply(command), std::invalid_argument);
        EXPECT_EQ(m.Robot(0).OrderX, untouched.Robot(0).OrderX);
        EXPECT_EQ(m.random.Rnd(), untouched.random.Rnd()) << "no answer drawn";
    }
    // Before the robots are made (the title) there is nobody to order, not even nobody.
    CountingClock clock;
    platform::Random random(3);
    Match title(clock, random, [](int16_t) {});
    title.SetMap(world::ReadMapFile(test::AssetDir() / "map1.txt").grid);
    title.Start();
    for (const Command& command :
         {Command(Order{Side::Player, {0}, 5, 5}), Command(Order{Side::Player, {}, 5, 5})})
        EXPECT_THROW(title.Apply(command), std::invalid_argument);
}

TEST(MatchCommandTest, PassesCountOnFromBeforeTheFirst) {
    MatchOnly m;
    EXPECT_EQ(m.match.Pass(), -1);
    m.match.NextPass();
    m.match.NextPass();
    EXPECT_EQ(m.match.Pass(), 1);
    m.match.Restart();
    EXPECT_EQ(m.match.Pass(), 1) << "the passes of every match of a run are counted on";
}

}  // namespace
}  // namespace salvo
