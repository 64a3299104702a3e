// The match history: its lines both ways, the record read from a file however damaged, and
// failures that never stop the game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program/match_history.h"
#include "test_support.h"
#include "tiny_file_system.h"

namespace salvo {
namespace {

namespace fs = std::filesystem;

// The first two numbers are the player's own points and the other side's. The 1240 here is the
// best score that most records below expect.
const HistoryEntry kWon{"2025-03-01T20:15:07+0100", {Outcome::Victory, 1240, 860, 14, 9}};
/// A tie against the computer; versions before draws wrote a tie between players so too.
const HistoryEntry kLost{"2025-03-02T09:00:00-0500", {Outcome::Defeat, 300, 300, 2, 11}};
/// A tie between two players.
const HistoryEntry kDrawn{"2025-03-03T18:30:00+0000", {Outcome::Draw, 450, 450, 5, 5}};

// Both directions are pinned: the exact text, since files already written must stay readable, and
// the way back to an equal entry. The formatted line has no line end; whoever writes it adds one.
TEST(HistoryLineTest, WhatIsWrittenReadsBackTheSame) {
    EXPECT_EQ(FormatHistoryLine(kWon), "2025-03-01T20:15:07+0100\tvictory\t1240\t860\t14\t9");
    EXPECT_EQ(FormatHistoryLine(kLost), "2025-03-02T09:00:00-0500\tdefeat\t300\t300\t2\t11");
    EXPECT_EQ(FormatHistoryLine(kDrawn), "2025-03-03T18:30:00+0000\tdraw\t450\t450\t5\t5");
    for (const HistoryEntry& e : {kWon, kLost, kDrawn})
        EXPECT_EQ(ParseHistoryLine(FormatHistoryLine(e)), e);
    // The entries above have fixed dates, so only this line tries the stamp made from the running
    // clock. Its value changes, so the test asks just that the line is accepted.
    EXPECT_TRUE(ParseHistoryLine(FormatHistoryLine({LocalTimeStamp(), {}})))
        << "today's date has the shape of a history date: " << LocalTimeStamp();
}

// A refused line gives an empty optional, not an exception. The scores must fit the result: a
// victory needs more points than the other side, a defeat may not have more, and a draw needs
// equal points. So 300 to 300 can stand as a defeat or a draw but not as a victory.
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
             "2025-03-01T20:15:07+0100\tdraw\t1240\t860\t14\t9",        // a draw, not a tie
             "2025-03-01T20:15:07+0100\tdraw\t860\t1240\t14\t9",        // the same, lost
             "2025-03-01T20:15:07+0100\tDraw\t300\t300\t14\t9",         // one way to write it
             "2025-03-01T20:15:07+0100\tdefeat\t-1\t860\t14\t9",        // negative
             "2025-03-01T20:15:07+0100\tdefeat\t40000\t860\t14\t9",     // beyond 16 bits
             "2025-03-01T20:15:07+0100\tdefeat\t 12\t860\t14\t9",       // not only digits
             "2025-03-01T20:15:07+0100\tdefeat\t12\t860\t14\t9\r",      // a stray CR
         })
        EXPECT_EQ(ParseHistoryLine(line), std::nullopt) << line;
}

// The three values are matches, victories and best score. Only a count of 1 takes the singular; 0
// is written "0 victories".
TEST(HistoryRecordTest, TheRecordLine) {
    EXPECT_EQ(RecordLine({}), "") << "nothing before the first match";
    EXPECT_EQ(RecordLine({1, 1, 250}), "Record: 1 match, 1 victory, best score 250");
    EXPECT_EQ(RecordLine({12, 0, 0}), "Record: 12 matches, 0 victories, best score 0");
}

// Reads a whole history from text in memory, through the same stream function for each case.
HistoryRead Read(const std::string& text) {
    std::istringstream in(text);
    return ReadHistory(in);
}

// A damaged line costs only itself: the sound lines before and after it still count. Blank lines
// are neither matches nor damage, and the header is optional, but it is accepted only as the first
// line.
TEST(HistoryRecordTest, CountsEverySoundLineAndLeavesTheDamagedOut) {
    const std::string won = FormatHistoryLine(kWon) + "\n", lost = FormatHistoryLine(kLost) + "\n";
    const std::string drawn = FormatHistoryLine(kDrawn) + "\n";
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
        {"a draw is a match and no victory", header + lost + drawn + won, {3, 1, 1240}, 0, 0},
        {"a draw's score is a score", header + drawn + lost, {2, 0, 450}, 0, 0},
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

// The reader has to carry an unfinished line from one piece to the next, so the size of the pieces
// must make no difference to the result.
TEST(HistoryRecordTest, PiecesCutAnywhereReadAsTheWhole) {
    const std::string won = FormatHistoryLine(kWon) + "\n", lost = FormatHistoryLine(kLost) + "\n";
    const std::string text = std::string(kHistoryHeader) + "\n" + won + "rubbish\n" +
                             std::string(1000, 'x') + "\n\n" + lost + won + won.substr(0, 30);
    const HistoryRead whole = Read(text);
    ASSERT_EQ(whole.record, (PlayerRecord{3, 2, 1240}));
    ASSERT_EQ(whole.damagedLines, 3);
    // Pieces of 1 split everything, even a line from its LF; the larger ones end in the middle of
    // lines or hold several at once, and the line of 1000 x spans pieces at every size.
    for (const std::size_t size : {1, 2, 7, 43, 44, 64, 300}) {
        // A new reader for each size, since it keeps state between calls: the pieces go in by
        // order, then Finish once.
        HistoryReader reader;
        for (std::size_t at = 0; at < text.size(); at += size)
            reader.Take(std::string_view(text).substr(at, size));
        // The text does not end in a line end, so the cut last line is complete only now; without
        // Finish its damage would be missed.
        const HistoryRead read = reader.Finish();
        EXPECT_EQ(read.record, whole.record) << "pieces of " << size;
        EXPECT_EQ(read.damagedLines, whole.damagedLines) << "pieces of " << size;
        EXPECT_EQ(read.firstDamagedLine, 3) << "pieces of " << size;
    }
}

// Gives each test its own folder and gathers what the history reports, so a test can check both
// the file and the messages.
class MatchHistoryTest : public testing::Test {
  protected:
    // The callback holds a pointer to the fixture, so the history must not be used after the test
    // object is gone. Histories made in one test all report into the same lines.
    MatchHistory HistoryAt(const fs::path& file) {
        return MatchHistory(file, [this](const std::string& line) { lines.push_back(line); });
    }
    // Must stay declared before file, which is built from its path; members are initialized in the
    // order they are declared.
    test::TempDir dir{"salvo-history"};
    // The folders "share" and "salvo" are not there at the start; a test that writes the file by
    // itself has to create them first.
    fs::path file = dir.path() / "share" / "salvo" / "history.tsv";
    std::vector<std::string> lines;
};

TEST_F(MatchHistoryTest, EachFinishedMatchAddsALineTheRecordCounts) {
    MatchHistory history = HistoryAt(file);
    // A missing file is the normal state before the first match, not a failure, so nothing may be
    // reported for it; the last check of the test covers this.
    EXPECT_EQ(history.Record(), PlayerRecord{}) << "no file yet";
    // The first line written also creates the folders, the file and its header; the second adds
    // only itself.
    history.Append(kWon);
    history.Append(kLost);
    EXPECT_EQ(test::ReadFile(file), std::string(kHistoryHeader) + "\n" + FormatHistoryLine(kWon) +
                                        "\n" + FormatHistoryLine(kLost) + "\n");
    // A new object, so the record comes from the file and not from anything the first one
    // remembers.
    EXPECT_EQ(HistoryAt(file).Record(), (PlayerRecord{2, 1, 1240}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(MatchHistoryTest, ADamagedFileIsReadAsFarAsItIsSoundWithOneLine) {
    fs::create_directories(file.parent_path());
    // No header, and no line end after the last match, as if writing had stopped there.
    test::WriteFile(file, FormatHistoryLine(kWon) + "\nrubbish\n" + FormatHistoryLine(kLost));
    MatchHistory history = HistoryAt(file);
    history.Append(kWon);  // after the cut-off line, on a line of its own
    EXPECT_EQ(history.Record(), (PlayerRecord{3, 2, 1240}));
    // Asked again to show that the count stays the same and that the damage is not reported a
    // second time.
    EXPECT_EQ(history.Record(), (PlayerRecord{3, 2, 1240}));
    ASSERT_EQ(lines.size(), 1u) << "said once";
    EXPECT_EQ(lines[0], "the match history " + file.string() +
                            " is damaged (1 line left out, the first is line 2); the record "
                            "counts the rest");
}

// Reading and writing are reported separately, each at its first failure only. Neither throws: the
// record is simply empty and the match is left out.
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
    // Only the beginning and the end of the message are fixed here; the system's reason between
    // them is left open.
    EXPECT_EQ(lines[1].find("cannot write " + file.string() + ": "), 0u) << lines[1];
    EXPECT_NE(lines[1].find("the match is not in the history"), std::string::npos) << lines[1];
}

TEST_F(MatchHistoryTest, AHistoryOfAnyLengthIsCountedWhole) {
    // Past 8 MB the record was once not shown at all.
    fs::create_directories(file.parent_path());
    const std::string won = FormatHistoryLine(kWon) + "\n", lost = FormatHistoryLine(kLost) + "\n";
    // A pair takes 47 + 45 = 92 bytes with its line ends, so the file has 9,200,000 bytes and the
    // header, more than the 8,388,608 asked for below.
    constexpr int kPairs = 100000;  // 8.8 MB
    {
        // The stream lives in its own block so that it is flushed and closed before the size is
        // taken and the file is read.
        std::ofstream out(file, std::ios::binary);
        out << kHistoryHeader << "\n";
        for (int i = 0; i < kPairs; ++i) out << won << lost;
    }
    ASSERT_GT(fs::file_size(file), 8u << 20);
    EXPECT_EQ(HistoryAt(file).Record(), (PlayerRecord{2 * kPairs, kPairs, 1240}));
    // front() would be undefined on an empty vector, but the message after the check is evaluated
    // only when the check fails, and then there is a line.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Opening a pipe normally waits until somebody opens its other end, and nobody does here. The kind
// of file therefore has to be found out without such a wait, for reading as well as for writing.
TEST_F(MatchHistoryTest, SpecialFilesAreRefusedWithTheirLine) {
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    MatchHistory history = HistoryAt(file);
    EXPECT_EQ(history.Record(), PlayerRecord{});  // a hang here is the fault
    history.Append(kWon);
    ASSERT_EQ(lines.size(), 2u);
    // The reason is the same both ways; only the beginning and the end of the two messages differ.
    const std::string why = file.string() + ": not a regular file but a named pipe (FIFO)";
    EXPECT_EQ(lines[0], "cannot read " + why + "; the record is not shown");
    EXPECT_EQ(lines[1], "cannot write " + why + "; the match is not in the history");
}

// A write that runs out of space partway would leave part of a line, which the next start would
// count as damage. What was written must be taken back, so that the file is again exactly what it
// was.
TEST_F(MatchHistoryTest, OnAFullDiskALineIsWrittenWholeOrNotAtAll) {
    const test::TinyFileSystem disk(dir.path() / "disk", 16);
    // Mounting needs rights that not every machine grants, so the test is skipped there and does
    // not fail.
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.Why()
                     << "): the full disk is not tried";
    const std::string won = FormatHistoryLine(kWon) + "\n";
    // A history whose last page has room for a part of a line only, and a new one.
    std::string ending = std::string(kHistoryHeader) + "\n";
    int64_t matches = 0;
    // Adds matches while the text stays below 4086 bytes and counts them for the expected record.
    // Every addition leaves it below that limit, so the subtraction in the next step cannot wrap
    // around.
    for (; ending.size() + won.size() < 4096 - 10; ++matches) ending += won;
    // Fills up to exactly 4086 bytes, which leaves 10 free in a page of 4096. A line of 47 bytes
    // can then only begin there.
    ending += std::string(4096 - 10 - ending.size(), '\n');  // blank lines are sound
    const struct {
        const char* name;
        std::string text;  ///< what the file holds before; none: no file
        PlayerRecord record;
    } cases[] = {
        {"a page all but full", ending, PlayerRecord{matches, matches, 1240}},
        {"a new history", "", PlayerRecord{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path onDisk = dir.path() / "disk" / "history.tsv";
        // The filler of the case before has to go first, or there would be no room to write this
        // case's history.
        fs::remove_all(dir.path() / "disk" / "filler");
        fs::remove_all(onDisk);
        if (!c.text.empty()) test::WriteFile(onDisk, c.text);
        // Comes after the history is written: it takes the space that is left, apart from the rest
        // of the history's own last page.
        disk.Fill("filler");
        lines.clear();
        MatchHistory history = HistoryAt(onDisk);
        history.Append(kWon);
        history.Append(kWon);
        // Both matches failed to be written, but the same object reports it once.
        ASSERT_EQ(lines.size(), 1u) << "said once";
        EXPECT_EQ(lines[0], "cannot write " + onDisk.string() +
                                ": No space left on device; the match is not in the history");
        EXPECT_EQ(test::ReadFile(onDisk), c.text) << "as it was before";
        // The next start finds nothing damaged; once there is room, the lines are added.
        lines.clear();
        // Read by a new object while the disk is still full: reading needs no room, and the failed
        // writes must not have changed the count.
        EXPECT_EQ(HistoryAt(onDisk).Record(), c.record);
        fs::remove(dir.path() / "disk" / "filler");
        HistoryAt(onDisk).Append(kWon);
        // One more victory than before. The best score is 1240 in either case, since the new match
        // brings it even to the history that was empty.
        PlayerRecord more = c.record;
        ++more.matches;
        ++more.victories;
        more.bestScore = 1240;
        // The count also shows that the two matches refused earlier are not added later: only the
        // one written after the space was freed appears.
        EXPECT_EQ(HistoryAt(onDisk).Record(), more);
        EXPECT_TRUE(lines.empty()) << lines.front();
    }
}

}  // namespace
}  // namespace salvo
