// One player's side of a network match against a scripted server: the greeting, the code, the
// passes both ways in lockstep, digests and the end, and every way a session ends said in a
// player's words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_message_link.h"
#include "net/session.h"

namespace salvo::net {
namespace {

// The test holds one half of the fake link and the session the other: what Say queues in inbox is
// heard at a later Poll, and what the session writes lands in sent. Time is the number in now, so
// ten seconds of silence cost the test nothing.
struct SessionFixture {
    // Declared before session, because members are built in this order and the constructor hands
    // link to the FakeLink inside session.
    std::shared_ptr<FakeLink::Shared> link = std::make_shared<FakeLink::Shared>();
    Session session;
    uint32_t now = 1000;

    // A role is a host flag and a code: {true, ""} greets with "host", {false, code} with "join"
    // and that code.
    explicit SessionFixture(SessionRole role)
        : session(std::make_unique<FakeLink>(link), std::move(role)) {}
    void Say(std::string line) { link->inbox.push_back(std::move(line)); }
    // The clock moves before the session looks at it, so lines queued by Say count as heard at the
    // new time. A test that needs another step sets now itself and calls session.Poll directly.
    void Poll(uint32_t ms = 16) {
        now += ms;
        session.Poll(now);
    }
    /// Connected, in a match of `side` that has just started; what was sent so far let go.
    void Start(const std::string& side) {
        // The link has to be open and polled first, so that the greeting is out before the start
        // line comes. The last Sent() then throws away the greeting and the first passes, and a
        // test sees just what follows.
        link->state = platform::MessageLink::State::Open;
        Poll();
        Say("start 1 " + side + " 600");
        Poll();
        Sent();
    }
    /// The lines sent since the last call, pings left out.
    std::vector<std::string> Sent() {
        // Taking the lines also empties link->sent, so two calls in a row never show the same line
        // twice. Pings go with them, which is why the round trip test reads link->sent itself.
        std::vector<std::string> lines;
        for (std::string& l : std::exchange(link->sent, {}))
            if (l.rfind("ping ", 0) != 0) lines.push_back(std::move(l));
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST(SessionTest, AHostedMatchPlaysInLockstepToItsEndAndAgain) {
    SessionFixture f({true, ""});
    // With the link not yet open, a Poll must neither fail nor send; the greeting waits for the
    // Open state.
    f.Poll();
    EXPECT_EQ(f.session.Now(), Session::Phase::Connecting);
    EXPECT_TRUE(f.Sent().empty());
    f.link->state = platform::MessageLink::State::Open;
    f.Poll();
    EXPECT_EQ(f.Sent(), (Lines{"hello 1 desktop", "host"}));
    f.Say("welcome 1");
    f.Say("hosted a-bazo-kilu-mota-rigu-sadi-vopa");
    f.Poll();
    EXPECT_EQ(f.session.Now(), Session::Phase::Waiting);
    EXPECT_EQ(f.session.Code(), "a-bazo-kilu-mota-rigu-sadi-vopa");

    // The seed is above 2147483647, the largest signed 32-bit number, so it comes through whole
    // only if it is read as unsigned.
    f.Say("start 2718281828 blue 20");
    f.Poll();
    const std::optional<MatchStart> start = f.session.TakeStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->seed, 2718281828u);
    EXPECT_EQ(start->side, Side::blue);
    EXPECT_EQ(start->seconds, 20);
    // A start is handed out once: the second call finds nothing until the server starts another
    // match.
    EXPECT_FALSE(f.session.TakeStart());
    // The first passes go at once, up to the input delay; nothing steps before red's are in.
    const int delay = f.session.InputDelayPasses();
    // Passes 0 to delay, both included, make delay + 1 lines: a delay of 3 would give "pass 0" to
    // "pass 3". They carry no commands, since none was given yet.
    Lines passes;
    for (int p = 0; p <= delay; ++p) passes.push_back("pass " + std::to_string(p));
    EXPECT_EQ(f.Sent(), passes);
    EXPECT_TRUE(f.session.WaitingForOther());
    EXPECT_FALSE(f.session.TakePass());

    // Passes up to delay are already out, so this order can travel no earlier than pass delay + 1.
    // The negative coordinate checks that the sign survives the trip into text.
    f.session.Give({Command::Kind::order, {0, 3}, 1520, -4});
    // Two commands share one pass, parted by " ; ", and both must come out in red's list, in this
    // order.
    f.Say("pass 0 red order 5 100 200 ; pause");
    f.Poll();
    EXPECT_EQ(f.Sent(), (Lines{}));  // pass 0 not stepped yet: nothing more is due
    // Both sides' pass 0 is now in, so it can be stepped. Taking it moves the window on by one,
    // and the next Poll sends pass delay + 1 with the order in it.
    const std::optional<PassToStep> first = f.session.TakePass();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pass, 0);
    EXPECT_TRUE(first->blue.empty());
    ASSERT_EQ(first->red.size(), 2u);
    EXPECT_EQ(first->red[0], (Command{Command::Kind::order, {5}, 100, 200}));
    f.Poll();
    EXPECT_EQ(f.Sent(), (Lines{"pass " + std::to_string(delay + 1) + " order 0,3 1520 -4"}));

    // Digests every 60th pass only; the end once, and no passes after it.
    f.session.Stepped(59, 0xab);
    // Stepped writes the digest at once, without a Poll, as 16 hex digits filled up with zeros:
    // 0xab at pass 60 becomes "digest 60 00000000000000ab". Pass 59 leaves no line.
    f.session.Stepped(60, 0xab);
    EXPECT_EQ(f.Sent(), (Lines{"digest 60 00000000000000ab"}));
    f.session.MatchEnded(1200, 0x0123456789abcdef);
    f.session.MatchEnded(1200, 0x0123456789abcdef);
    f.Poll();
    EXPECT_EQ(f.Sent(), (Lines{"end 1200 0123456789abcdef"}));
    f.Say("ended finished");
    f.Poll();
    EXPECT_EQ(f.session.Now(), Session::Phase::Finished);
    // The match is Finished here, so the wish goes out straight away and stands before the new
    // match's passes in what was sent.
    f.session.Again();
    f.Say("start 5 blue 20");
    f.Poll();
    EXPECT_EQ(f.session.Now(), Session::Phase::Playing);
    ASSERT_TRUE(f.session.TakeStart());
    const Lines again = f.Sent();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0], "again");
    EXPECT_EQ(again[1], "pass 0");  // passes count from 0 again
}

// The limit counts pauses alone. Give returns false for the refused one, while the resume after it
// is still taken.
TEST(SessionTest, AFourthPauseIsNotSent) {
    SessionFixture f({false, "a-bazo-kilu-mota-rigu-sadi-vopa"});
    f.link->state = platform::MessageLink::State::Open;
    f.Poll();
    EXPECT_EQ(f.Sent(), (Lines{"hello 1 desktop", "join a-bazo-kilu-mota-rigu-sadi-vopa"}));
    f.Say("start 7 red 600");
    f.Poll();
    f.Sent();
    // Four rounds offer four pauses and four resumes; with the last pause refused, seven commands
    // are left to send.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.session.Give({Command::Kind::pause, {}, 0, 0}), i < 3) << i;
        EXPECT_TRUE(f.session.Give({Command::Kind::resume, {}, 0, 0}));
    }
    // Blue's empty pass 0 lets this side take the pass, which makes the next one due. All seven
    // commands were given before it went out, so they share it, and the two resumes at its end
    // show where the fourth pause is missing.
    f.Say("pass 0 blue");
    f.Poll();
    ASSERT_TRUE(f.session.TakePass());
    f.Poll();
    EXPECT_EQ(f.Sent(), (Lines{"pass " + std::to_string(f.session.InputDelayPasses() + 1) +
                               " pause ; resume ; pause ; resume ; pause ; resume ; resume"}));
}

TEST(SessionTest, EveryWayASessionEndsIsSaid) {
    // One ending: the lines the server says, then perhaps a silence or a closed link, and what the
    // session must report afterwards.
    struct Case {
        const char* name;
        bool host;
        std::vector<std::string> said;  ///< after start (none: before, joining)
        uint32_t silentMs;
        const char* closeWhy;  ///< the link closes with this; nullptr: it stays open
        // Compared as a beginning only, so the two unreadable-message cases can stop at the colon
        // and leave the detail after it open.
        std::string why;
        std::optional<Side> winner;
        std::string stopWord;  ///< how the game's recording of the match ends
    };
    const Case cases[] = {
        {"refused",
         false,
         {"refused no-such-match"},
         0,
         nullptr,
         "no match waits under that code",
         {},
         "connection-lost"},
        {"forfeit",
         true,
         {"start 1 blue 600", "ended forfeit red"},
         0,
         nullptr,
         "the other player left the match",
         Side::blue,
         "forfeit-red"},
        {"own forfeit",
         true,
         {"start 1 red 600", "ended forfeit red"},
         0,
         nullptr,
         "you left the match",
         Side::blue,
         "forfeit-red"},
        {"desync",
         true,
         {"start 1 blue 600", "desync 120"},
         0,
         nullptr,
         "the two games no longer agree (pass 120): the match is stopped",
         {},
         "desync"},
        {"server closing",
         true,
         {"start 1 blue 600", "ended server-closing"},
         0,
         nullptr,
         "the server is closing",
         {},
         "server-closing"},
        {"garbage",
         true,
         {"start 1 blue 600", "pass x"},
         0,
         nullptr,
         "the server sent what the game cannot read: ",
         {},
         "connection-lost"},
        {"a game's message",
         true,
         {"hello 1 desktop"},
         0,
         nullptr,
         "the server sent what the game cannot read: ",
         {},
         "connection-lost"},
        {"silence",
         true,
         {"start 1 blue 600"},
         10'000,
         nullptr,
         "the server has said nothing for ten seconds",
         {},
         "connection-lost"},
        {"closed",
         true,
         {"start 1 blue 600"},
         0,
         "the server closed the connection: going away",
         "the server closed the connection: going away",
         {},
         "connection-lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f({c.host, "a-bazo-kilu-mota-rigu-sadi-vopa"});
        f.link->state = platform::MessageLink::State::Open;
        f.Poll();
        // All lines are queued before a single Poll, so a start and the end that follows it are
        // handled in the same call.
        for (const std::string& line : c.said) f.Say(line);
        f.Poll();
        if (c.silentMs) {
            // The last line was heard at 1032, so this Poll comes at 10932, after 9900 ms, and the
            // session must still live. The next comes at 11032, and exactly 10000 ms is already
            // too long.
            f.Poll(c.silentMs - 100);
            EXPECT_NE(f.session.Now(), Session::Phase::Over);
            f.Poll(100);
        }
        if (c.closeWhy) {
            f.link->state = platform::MessageLink::State::Closed;
            f.link->why = c.closeWhy;
            f.Poll();
        }
        EXPECT_EQ(f.session.Now(), Session::Phase::Over);
        EXPECT_EQ(f.session.Why().substr(0, c.why.size()), c.why) << f.session.Why();
        EXPECT_EQ(f.session.Winner(), c.winner);
        EXPECT_EQ(f.session.StopWord(), c.stopWord);
        // Whatever ends the session, the link must not stay open: unless the other end closed it,
        // the session has to close it itself.
        EXPECT_TRUE(f.link->closedByGame || c.closeWhy);
    }
}

TEST(SessionTest, LeavingIsAForfeitOnlyBeforeTheGamesOwnEnd) {
    // Whether leaving costs the match turns on ended: once the game has sent its own end, leaving
    // names no winner, even if the server has not answered yet.
    struct Case {
        const char* name;
        bool ended;        ///< the game sent its end
        const char* said;  ///< then the server said this (nullptr: nothing)
        std::optional<Side> winner;
        std::string stopWord;
    };
    const Case cases[] = {
        {"during the match", false, nullptr, Side::red, "forfeit-blue"},
        {"after its end, before the other's", true, nullptr, {}, "connection-lost"},
        {"between matches", true, "ended finished", {}, "connection-lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f({true, ""});
        f.Start("blue");
        // The end must come before the server's line, as "ended finished" answers it.
        if (c.ended) f.session.MatchEnded(0, 0xab);
        if (c.said) f.Say(c.said);
        f.Poll();
        f.Sent();
        // Leave writes its line and ends the session in the same call; no Poll follows.
        f.session.Leave();
        EXPECT_EQ(f.Sent(), Lines{"leave"});
        EXPECT_EQ(f.session.Now(), Session::Phase::Over);
        EXPECT_EQ(f.session.Why(), "you left");
        EXPECT_EQ(f.session.Winner(), c.winner);
        EXPECT_EQ(f.session.StopWord(), c.stopWord);
    }
}

TEST(SessionTest, AnotherMatchAskedBeforeTheServerHasBothEndsIsAskedWhenItHas) {
    SessionFixture f({false, "a-bazo-kilu-mota-rigu-sadi-vopa"});
    f.Start("red");
    // If this wish were kept, an "again" could go out without the player asking at the end
    // picture.
    f.session.Again();  // during the match: nothing to ask
    f.session.MatchEnded(0, 0xab);
    f.session.Again();  // the end picture shows, the other game's end is on its way
    f.Poll();
    // The second wish is held back: just the end is out until the server says "ended finished".
    EXPECT_EQ(f.Sent(), (Lines{"end 0 00000000000000ab"}));
    f.Say("ended finished");
    f.Poll();
    EXPECT_EQ(f.Sent(), Lines{"again"});
    EXPECT_EQ(f.session.MatchesFinished(), 1);
    f.Say("start 2 red 600");
    f.Poll();
    ASSERT_TRUE(f.session.TakeStart());
    f.Sent();
    // Nobody asks for a third match here, so an "again" after this end could come only from the
    // wish already sent.
    f.session.MatchEnded(0, 0xab);
    f.Say("ended finished");
    f.Poll();
    EXPECT_EQ(f.Sent(), Lines{"end 0 00000000000000ab"}) << "the earlier wish was used up";
    EXPECT_EQ(f.session.MatchesFinished(), 2);
}

TEST(SessionTest, RoundTripsSetTheInputDelay) {
    SessionFixture f({true, ""});
    f.link->state = platform::MessageLink::State::Open;
    f.Poll();
    f.Say("start 1 blue 600");
    f.Poll();
    // Pongs that come back 150 ms after their pings, and the same from the other side.
    for (int i = 0; i < 20; ++i) {
        std::string ping;
        f.Poll(1000);
        for (const std::string& l : f.link->sent)
            if (l.rfind("ping ", 0) == 0) ping = l;
        f.link->sent.clear();
        ASSERT_FALSE(ping.empty());
        // The clock jumps without a Poll, so the session first sees the pong 150 ms after its
        // ping. The answer echoes whatever followed "ping ", which substr(5) cuts out.
        f.now += 150;
        f.Say("pong " + ping.substr(5));
        f.Say("peer-rtt 150");
        f.session.Poll(f.now);
        f.Say("pass " + std::to_string(i) + " red");
    }
    EXPECT_EQ(f.session.RoundTripMs(), 150);
    // The delay in passes must cover the whole round trip in milliseconds, yet stay at 12 passes
    // or fewer.
    EXPECT_GE(f.session.InputDelayPasses() * kPassMs, 150);
    EXPECT_LE(f.session.InputDelayPasses(), 12);
}

}  // namespace
}  // namespace salvo::net
