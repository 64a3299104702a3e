// The match history: its lines both ways, the record read from a file however damaged, and
// failures that never stop the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/match_history.h"
#include "test_support.h"

namespace salvo {
namespace {

namespace fs = std::filesystem;

const HistoryEntry kWon{"2025-03-01T20:15:07+0100", {true, 1240, 860, 14, 9}};
const HistoryEntry kLost{"2025-03-02T09:00:00-0500", {false, 300, 300, 2, 11}};

TEST(HistoryLineTest, WhatIsWrittenReadsBackTheSame) {
    EXPECT_EQ(FormatHistoryLine(kWon), "2025-03-01T20:15:07+0100\tvictory\t1240\t860\t14\t9");
    for (const HistoryEntry& e : {kWon, kLost})
        EXPECT_EQ(ParseHistoryLine(FormatHistoryLine(e)), e);
    EXPECT_TRUE(ParseHistoryLine(FormatHistoryLine({LocalTimeStamp(), {}})))
        << "today's date has the shape of a history date: " << LocalTimeStamp();
}

TEST(HistoryLineTest, RefusesLinesItCouldNotHaveWritten) {
    for (const char* line : {
             "",
             "2025-03-01T20:15:07+0100\tvictory\t1240\t860\t14",        // a column short
             "2025-03-01T20:15:07+0100\tvictory\t1240\t860\t14\t9\t1",  // one too many
             "2025-03-01 20:15:07+0100\tvictory\t1240\t860\t14\t9",     // not the date's shape
             "2025-03-01T20:15:07\tvictory\t1240\t860\t14\t9",          // no zone
             "2025-03-01T20:15:07+0100\twon\t1240\t860\t14\t9",         // no such result
             "2025-03-01T20:15:07+0100\tvictory\t860\t1240\t14\t9",     // won with fewer points
             "2025-03-01T20:15:07+0100\tvictory\t300\t300\t14\t9",      // a tie is a defeat
             "2025-03-01T20:15:07+0100\tdefeat\t1240\t860\t14\t9",      // lost with more
             "2025-03-01T20:15:07+0100\tdefeat\t-1\t860\t14\t9",        // negative
             "2025-03-01T20:15:07+0100\tdefeat\t40000\t860\t14\t9",     // beyond 16 bits
             "2025-03-01T20:15:07+0100\tdefeat\t 12\t860\t14\t9",       // not only digits
             "2025-03-01T20:15:07+0100\tdefeat\t12\t860\t14\t9\r",      // a stray CR
         })
        EXPECT_EQ(ParseHistoryLine(line), std::nullopt) << line;
}

TEST(HistoryRecordTest, TheRecordLine) {
    EXPECT_EQ(RecordLine({}), "") << "nothing before the first match";
    EXPECT_EQ(RecordLine({1, 1, 250}), "Record: 1 match, 1 victory, best score 250");
    EXPECT_EQ(RecordLine({12, 0, 0}), "Record: 12 matches, 0 victories, best score 0");
}

HistoryRead Read(const std::string& text) {
    std::istringstream in(text);
    return ReadHistory(in);
}

TEST(HistoryRecordTest, CountsEverySoundLineAndLeavesTheDamagedOut) {
    const std::string won = FormatHistoryLine(kWon) + "\n", lost = FormatHistoryLine(kLost) + "\n";
    const std::string header = std::string(kHistoryHeader) + "\n";
    const struct {
        const char* name;
        std::string text;
        PlayerRecord record;
        int64_t damaged;
        int64_t firstDamaged;
    } cases[] = {
        {"empty", "", {}, 0, 0},
        {"header only", header, {}, 0, 0},
        {"two matches", header + won + lost, {2, 1, 1240}, 0, 0},
        {"no header", lost + lost, {2, 0, 300}, 0, 0},
        {"cut in the last line", header + lost + won.substr(0, 20), {1, 0, 300}, 1, 3},
        {"garbage in the middle", header + won + "\x01\x02garbage\n" + lost, {2, 1, 1240}, 1, 3},
        {"a header further down", won + header + lost, {2, 1, 1240}, 1, 2},
        {"a line far too long", header + std::string(100000, 'x') + "\n" + lost, {1, 0, 300}, 1, 2},
        {"blank lines", header + "\n" + lost + "\n\n", {1, 0, 300}, 0, 0},
    };
    for (const auto& c : cases) {
        const HistoryRead read = Read(c.text);
        EXPECT_EQ(read.record, c.record) << c.name;
        EXPECT_EQ(read.damagedLines, c.damaged) << c.name;
        EXPECT_EQ(read.firstDamagedLine, c.firstDamaged) << c.name;
    }
}

class MatchHistoryTest : public testing::Test {
  protected:
    MatchHistory HistoryAt(const fs::path& file) {
        return MatchHistory(file, [this](const std::string& line) { lines.push_back(line); });
    }
    test::TempDir dir{"salvo-history"};
    fs::path file = dir.path() / "share" / "salvo" / "history.tsv";
    std::vector<std::string> lines;
};

TEST_F(MatchHistoryTest, EachFinishedMatchAddsALineTheRecordCounts) {
    MatchHistory history = HistoryAt(file);
    EXPECT_EQ(history.Record(), PlayerRecord{}) << "no file yet";
    history.Append(kWon);
    history.Append(kLost);
    EXPECT_EQ(test::ReadFile(file), std::string(kHistoryHeader) + "\n" + FormatHistoryLine(kWon) +
                                        "\n" + FormatHistoryLine(kLost) + "\n");
    EXPECT_EQ(HistoryAt(file).Record(), (PlayerRecord{2, 1, 1240}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(MatchHistoryTest, ADamagedFileIsReadAsFarAsItIsSoundWithOneLine) {
    fs::create_directories(file.parent_path());
    test::WriteFile(file, FormatHistoryLine(kWon) + "\nrubbish\n" + FormatHistoryLine(kLost));
    MatchHistory history = HistoryAt(file);
    history.Append(kWon);  // after the cut-off line, on a line of its own
    EXPECT_EQ(history.Record(), (PlayerRecord{3, 2, 1240}));
    EXPECT_EQ(history.Record(), (PlayerRecord{3, 2, 1240}));
    ASSERT_EQ(lines.size(), 1u) << "said once";
    EXPECT_EQ(lines[0], "the match history " + file.string() +
                            " is damaged (1 line left out, the first is line 2); the record "
                            "counts the rest");
}

TEST_F(MatchHistoryTest, AFileThatCannotBeReadOrWrittenIsReportedOnceAndTheGameGoesOn) {
    fs::create_directories(file);  // a folder where the file should be
    MatchHistory history = HistoryAt(file);
    EXPECT_EQ(history.Record(), PlayerRecord{});
    history.Append(kWon);
    history.Append(kWon);
    EXPECT_EQ(history.Record(), PlayerRecord{});
    ASSERT_EQ(lines.size(), 2u) << "one for reading, one for writing";
    EXPECT_EQ(lines[0],
              "cannot read " + file.string() + ": Is a directory; the record is not shown");
    EXPECT_EQ(lines[1].find("cannot write " + file.string() + ": "), 0u) << lines[1];
    EXPECT_NE(lines[1].find("the match is not in the history"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace salvo
