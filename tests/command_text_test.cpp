// The commands' text form, as recordings, the network client and the match server share it:
// what is written reads back the same, the protocol's own examples read as they say, and
// anything else is refused with a message that names what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/command_text.h"

namespace salvo {
namespace {

// Drives ReadCommands and CommandsText from tables of texts and the commands they stand for. The
// text holds no side, so the side is an argument of ReadCommands and ends up in each command read.
// Sound texts are compared with whole Command values, and the round-trip table is also checked in
// the writing direction. Refused texts must throw CommandError, whose message is searched for a
// telling part. The last tests cover the length limit and the two words that name the sides.
TEST(CommandTextTest, CommandsReadBackAsTheyWereWritten) {
    const struct {
        std::vector<Command> commands;
        std::string text;
    } cases[] = {
        {{Order{Side::Player, {0, 2, 5}, 431, 120}}, "order 0,2,5 431 120"},
        {{Order{Side::Player, {5, 4, 3, 2, 1, 0}, -32768, 32767}},
         "order 5,4,3,2,1,0 -32768 32767"},
        {{Order{Side::Player, {}, 0, -1}}, "order - 0 -1"},  // nobody selected
        {{Pause{Side::Player}}, "pause"},
        {{Resume{Side::Player}}, "resume"},
        {{Order{Side::Player, {3}, 7, 8}, Pause{Side::Player}, Resume{Side::Player}},
         "order 3 7 8 ; pause ; resume"},
        {{}, ""},
    };
    // Every row runs for both sides with the same text, which shows that the side comes from the
    // argument and not from the text.
    for (const Side side : {Side::Player, Side::Enemy}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            // The table is const and its rows say Player, so a copy takes the side under test
            // before it is compared.
            std::vector<Command> commands = c.commands;
            for (Command& command : commands)
                std::visit([side](auto& each) { each.side = side; }, command);
            EXPECT_EQ(CommandsText(commands), c.text);
            EXPECT_EQ(ReadCommands(c.text, side), commands);
        }
    }
}

TEST(CommandTextTest, ARecordingsNumbersMayCarryZerosBeforeTheirDigits) {
    // Never written so, but read as they always have been; a pass message refuses them.
    const struct {
        // These rows are checked in the reading direction only, because writing 7 gives "7" and
        // not "007". A minus before zero is accepted too and reads as plain 0.
        std::string text;
        Order order;
    } cases[] = {
        {"order 1 007 -0", {Side::Enemy, {1}, 7, 0}},
        {"order - -00032768 0032767", {Side::Enemy, {}, -32768, 32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCommands(c.text, Side::Enemy), std::vector<Command>{c.order});
    }
}

TEST(CommandTextTest, MalformedCommandsAreRefusedSayingWhy) {
    const struct {
        std::string text;
        // Only a part of the message, so its wording around that part may change. The row with an
        // embedded zero byte gives its length, 6, or the string would end at "pau".
        std::string because;
    } cases[] = {
        {"fire", "unknown command \"fire\""},
        {"Pause", "unknown command \"Pause\""},
        {"pause now", "\"pause\" takes nothing after it"},
        {"resume 1", "\"resume\" takes nothing after it"},
        {"order", "\"order\" takes robots, x and y"},
        {"order 1 2", "\"order\" takes robots, x and y"},
        {"order 1 2 3 4", "\"order\" takes robots, x and y"},
        {"order 6 1 2", "bad robot \"6\""},
        {"order -1 1 2", "bad robot \"-1\""},
        {"order 01 1 2", "bad robot \"01\""},
        {"order 0,,1 1 2", "bad robot \"\""},
        {"order 0, 1 2", "bad robot \"\""},
        {"order ,0 1 2", "bad robot \"\""},
        {"order a 1 2", "bad robot \"a\""},
        {"order 1,1 5 5", "robot 1 named twice"},
        {"order 0,1,2,3,4,5,0 5 5", "robot 0 named twice"},
        {"order 1 32768 0", "bad x \"32768\""},
        {"order 1 0 -32769", "bad y \"-32769\""},
        {"order 1 +5 0", "bad x \"+5\""},
        {"order 1 5.0 0", "bad x \"5.0\""},
        {"order 1 0x10 0", "bad x \"0x10\""},
        {"order 1 99999999999999999999 0", "bad x"},
        {"order 1 0 1e3", "bad y \"1e3\""},
        {"order  1 2 3", "separated by one space"},
        {"pause ", "separated by one space"},
        {" pause", "separated by one space"},
        {"pause;resume", "joined by \" ; \""},
        {"pause ;resume", "joined by \" ; \""},
        {"pause ; ", "joined by \" ; \""},
        {"pause ; ; resume", "joined by \" ; \""},
        {" ; pause", "joined by \" ; \""},
        {"pause\tresume", "printable ASCII"},
        {"pause\n", "printable ASCII"},
        {std::string("pau\0se", 6), "printable ASCII"},
        {"order 1 \xC3\xA9 2", "printable ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadCommands(c.text, Side::Player);
            // A non-fatal failure, so the rows after this one are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& e) {
            // Only CommandError is caught: an exception of another type fails the test even if its
            // message would fit.
            EXPECT_NE(std::string(e.what()).find(c.because), std::string::npos) << e.what();
        }
    }
}

TEST(CommandTextTest, TextIsReadUpToANetworkMessagesLength) {
    // Many commands, then an order whose y is padded with zeros to the limit exactly.
    std::string text;
    // Each "pause ; " is 8 bytes, so this makes 800, and the start of the order brings the text to
    // 810.
    for (int i = 0; i < 100; ++i) text += "pause ; ";
    text += "order 0 1 ";
    // Fills up to `size` bytes, keeping the last for the digit 2. For 1024 that is 810 bytes of
    // text, 213 zeros and the 2, so y is still 2 however long its zeros run. `size` must be
    // greater than the length of `text`, or the subtraction wraps around.
    const auto padded = [&](size_t size) {
        return text + std::string(size - text.size() - 1, '0') + "2";
    };
    const std::vector<Command> read = ReadCommands(padded(kMaxCommandText), Side::Player);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_EQ(read.size(), 101u);
    EXPECT_EQ(read.back(), Command(Order{Side::Player, {0}, 1, 2}));
    try {
        // One more zero is the only difference from the text accepted above, so the length alone
        // causes the refusal.
        ReadCommands(padded(kMaxCommandText + 1), Side::Player);
        ADD_FAILURE() << "a text over the limit read";
    } catch (const CommandError& e) {
        EXPECT_NE(std::string(e.what()).find("longer than 1024 bytes"), std::string::npos)
            << e.what();
    }
}

TEST(CommandTextTest, SidesAreNamedAsTheProtocolNamesThem) {
    EXPECT_EQ(SideWord(Side::Player), "blue");
    EXPECT_EQ(SideWord(Side::Enemy), "red");
    EXPECT_EQ(SideNamed("blue"), Side::Player);
    EXPECT_EQ(SideNamed("red"), Side::Enemy);
    // The names are case-sensitive, and an unknown one gives nullopt instead of an exception.
    EXPECT_EQ(SideNamed("Blue"), std::nullopt);
    EXPECT_EQ(SideNamed(""), std::nullopt);
}

}  // namespace
}  // namespace salvo
