/*
 * Checks how salvo's argument list becomes options or an error text, and how the usage and version
 * texts are laid out. In the table tests, Parse hands a row's arguments to ParseCommandLine, and
 * Joined puts the same arguments into the failure message so that the failing row can be told from
 * the others. Ok() separates the rows whose options are compared from those whose error is. Error
 * texts are compared whole, so new wording in the parser needs the same wording here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/command_line.h"

namespace salvo {
namespace {

// The vector parameter lets a test write a braced list in the call. The list has no program name
// in front: its first element is already judged as an argument, as the row with "-w" shows.
ParsedCommandLine Parse(const std::vector<const char*>& arguments) {
    return ParseCommandLine(arguments);
}

std::string Joined(const std::vector<const char*>& arguments) {
    std::string text;
    // The separator is made a std::string because two C strings cannot be added with +.
    // {"--window", "map.txt"} becomes "--window map.txt".
    for (const char* a : arguments) text += std::string(text.empty() ? "" : " ") + a;
    return text;
}

struct AcceptedCase {
    std::vector<const char*> arguments;
    bool windowed;
    bool help;
    bool version;
};

TEST(CommandLineTest, AcceptsItsOptionsInAnyOrder) {
    const AcceptedCase cases[] = {
        {{}, false, false, false},
        {{"--window"}, true, false, false},
        {{"--help"}, false, true, false},
        {{"--version"}, false, false, true},
        {{"--version", "--window"}, true, false, true},
        {{"--window", "--window"}, true, false, false},
    };
    for (const AcceptedCase& c : cases) {
        const ParsedCommandLine parsed = Parse(c.arguments);
        // ASSERT leaves the whole test at a refused row, so options are compared after a
        // successful parse alone. A failed EXPECT below lets the later rows run.
        ASSERT_TRUE(parsed.Ok()) << Joined(c.arguments) << ": " << parsed.error;
        EXPECT_EQ(parsed.options.windowed, c.windowed) << Joined(c.arguments);
        EXPECT_EQ(parsed.options.help, c.help) << Joined(c.arguments);
        EXPECT_EQ(parsed.options.version, c.version) << Joined(c.arguments);
    }
}

struct RefusedCase {
    std::vector<const char*> arguments;
    std::string error;
};

TEST(CommandLineTest, RefusesWhatItDoesNotKnowNamingIt) {
    // The name is looked up before the value is judged: "--bogus=1" is reported as unrecognized
    // and named without "=1", while "--window=yes" is known and refused for its value. A word
    // without a dash, even the empty one, is an unexpected argument.
    const RefusedCase cases[] = {
        {{"--full-screen"}, "unrecognized option '--full-screen'"},
        {{"--mute=yes"}, "option '--mute' takes no value"},
        {{"-w"}, "unrecognized option '-w'"},
        {{"--win"}, "unrecognized option '--win'"},  // no abbreviations
        {{"--window", "map.txt"}, "unexpected argument 'map.txt'"},
        {{"--window=yes"}, "option '--window' takes no value"},
        {{"--help=x"}, "option '--help' takes no value"},
        {{"--bogus=1"}, "unrecognized option '--bogus'"},
        {{""}, "unexpected argument ''"},
    };
    for (const RefusedCase& c : cases) {
        const ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_FALSE(parsed.Ok()) << Joined(c.arguments);
        EXPECT_EQ(parsed.error, c.error) << Joined(c.arguments);
    }
}

TEST(CommandLineTest, OfWindowAndFullscreenTheLastCountsAndMuteStandsAlone) {
    // With neither option given both flags are false, so windowed and fullscreen are two separate
    // answers and not opposites. The later option clears the flag of the earlier one.
    const struct {
        std::vector<const char*> arguments;
        bool windowed, fullscreen, mute;
    } cases[] = {
        {{}, false, false, false},
        {{"--fullscreen"}, false, true, false},
        {{"--window", "--fullscreen"}, false, true, false},
        {{"--fullscreen", "--window"}, true, false, false},
        {{"--mute"}, false, false, true},
        {{"--mute", "--window", "--mute"}, true, false, true},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = Parse(c.arguments);
        ASSERT_TRUE(parsed.Ok()) << Joined(c.arguments) << ": " << parsed.error;
        EXPECT_EQ(parsed.options.windowed, c.windowed) << Joined(c.arguments);
        EXPECT_EQ(parsed.options.fullscreen, c.fullscreen) << Joined(c.arguments);
        EXPECT_EQ(parsed.options.mute, c.mute) << Joined(c.arguments);
    }
}

TEST(CommandLineTest, RecordTakesTheFileAsTheNextArgumentOrAfterAnEqualsSign) {
    const struct {
        std::vector<const char*> arguments;
        std::string file;
        std::string error;
    } cases[] = {
        {{}, "", ""},
        {{"--record", "match.rec"}, "match.rec", ""},
        {{"--record=match.rec", "--window"}, "match.rec", ""},
        {{"--record"}, "", "option '--record' needs a FILE"},
        {{"--record="}, "", "option '--record' needs a FILE"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, c.error) << Joined(c.arguments);
        // A refused row has no file to compare; its error has been checked above.
        if (parsed.Ok()) {
            EXPECT_EQ(parsed.options.record, c.file) << Joined(c.arguments);
        }
    }
}

TEST(CommandLineTest, ReplayTakesAFileAndDoesNotGoWithRecord) {
    const ParsedCommandLine watch = Parse({"--replay", "match.rec", "--window"});
    ASSERT_TRUE(watch.Ok()) << watch.error;
    EXPECT_EQ(watch.options.replay, "match.rec");
    EXPECT_TRUE(watch.options.windowed);
    EXPECT_EQ(Parse({"--replay"}).error, "option '--replay' needs a FILE");
    EXPECT_EQ(Parse({"--record", "a.rec", "--replay=b.rec"}).error,
              "options '--record' and '--replay' cannot go together");
}

TEST(CommandLineTest, UsageListsEveryOptionOnItsOwnAlignedLine) {
    const std::string usage = UsageText();
    ASSERT_TRUE(usage.starts_with("Usage: salvo [OPTION]...\n")) << usage;
    // npos stands for "no column yet"; the first option's line sets the column that the others
    // must meet.
    std::size_t column = std::string::npos;
    for (const char* name :
         {"--window", "--fullscreen", "--mute", "--record", "--replay", "--help", "--version"}) {
        // The newline, the two spaces and the space after the name tie the match to an option's
        // own line, so a mention inside another option's help does not count.
        const std::size_t at = usage.find(std::string("\n  ") + name + " ");
        ASSERT_NE(at, std::string::npos) << name << " missing from\n" << usage;
        const std::size_t lineEnd = usage.find('\n', at + 1);
        // `at` is the newline before the line, hence the +1 and -1. In "  --mute   text" the
        // search below starts behind the indent, finds the gap at 8 and the help at 11.
        const std::string line = usage.substr(at + 1, lineEnd - at - 1);
        // The help of every option starts in the same column, after the option, its value's
        // name if it takes one, and two spaces at least.
        const std::size_t helpAt = line.find_first_not_of(' ', line.find("  ", 2));
        if (column == std::string::npos) column = helpAt;
        EXPECT_EQ(helpAt, column) << line;
    }
    EXPECT_TRUE(usage.ends_with("\n"));
}

TEST(CommandLineTest, VersionIsOneLineWithTheProgramsName) {
    const std::string version = VersionText();
    EXPECT_TRUE(version.starts_with("salvo ")) << version;
    // The first newline being the last character means that the text has no other.
    EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
    EXPECT_GT(version.size(), std::string("salvo \n").size());
}

}  // namespace
}  // namespace salvo
