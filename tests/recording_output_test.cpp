// Where a recording is written: every way the game ends leaves a last line saying how, a
// failed write is reported at once and leaves a file of whole lines, and a file another game
// is writing is refused.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/line_file.h"
#include "recording/match_recorder.h"
#include "recording/recording_format.h"
#include "recording/recording_reader.h"
#include "test_support.h"
#include "tiny_file_system.h"

namespace salvo::test {
namespace {

using platform::LineFile;
using recording::Ending;
using recording::MatchRecorder;
using Kind = recording::RecordedItem::Kind;

/// The last line of `text`, which ends with a line end.
std::string LastLine(const std::string& text) {
    const size_t end = text.size() - 1;
    const size_t start = text.rfind('\n', end - 1) + 1;  // npos + 1 is 0: the only line
    return text.substr(start, end - start);
}

/// Plays a few passes into `recorder`: readings, a notification, and the digest of pass 0.
void PlayTwoPasses(MatchRecorder& recorder, int64_t& pass) {
    recorder.NoteClock(5);
    recorder.NoteEvent({platform::Notification::Type::KeyPress, 32});
    for (pass = 0; pass < 2; ++pass) {
        recorder.NotePump();
        recorder.NoteClock(static_cast<uint32_t>(16 * pass + 20));
    }
}

TEST(RecordingOutputTest, TheLastLineSaysHowTheGameEnded) {
    struct Case {
        Ending how;
        std::string last;
    };
    const Case cases[] = {
        {Ending::Closed, "2 end 00000000000000ab"},
        {Ending::Hangup, "2 end 00000000000000ab hangup"},
        {Ending::Terminated, "2 end 00000000000000ab terminated"},
        {Ending::Interrupted, "2 end 00000000000000ab interrupted"},
        {Ending::DisplayLost, "2 stop display-lost"},
        {Ending::WriteFailed, "2 stop write-failed"},
        {Ending::Failed, "2 stop error"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        int64_t pass = -1;
        MatchRecorder recorder(
            recording::StreamOutput(out), 3, [&] { return pass; }, [] { return 0xabull; });
        PlayTwoPasses(recorder, pass);
        ASSERT_TRUE(recorder.Finish(c.how));
        EXPECT_EQ(LastLine(out.str()), c.last);
        // Finished is finished: nothing more reaches the file, not even a second last line.
        recorder.NoteClock(99);
        EXPECT_TRUE(recorder.Finish(Ending::Closed));
        EXPECT_EQ(LastLine(out.str()), c.last);
        std::istringstream in(out.str());
        const recording::Recording read = recording::ReadRecording(in);
        EXPECT_FALSE(read.cut);
        EXPECT_EQ(read.items.back().ending, c.how);
    }
}

/// An output that takes `room` bytes and then fails as a full disk does: the file keeps the
/// whole lines it got before the failure.
struct FullDisk {
    explicit FullDisk(size_t bytes) : room(bytes) {}
    size_t room;
    std::string file;
    int writes = 0;
    std::optional<std::string> Append(std::string_view lines) {
        ++writes;
        const size_t fits = std::min(room - file.size(), lines.size());
        if (fits == lines.size()) {
            file += lines;
            return std::nullopt;
        }
        const size_t whole = lines.substr(0, fits).rfind('\n');
        if (whole != std::string_view::npos) file += lines.substr(0, whole + 1);
        return "No space left on device";
    }
};

TEST(RecordingOutputTest, AFailedWriteIsReportedAtOnceAndTheFileStaysWholeLines) {
    for (const size_t room : {size_t{30}, size_t{200}, size_t{2000}}) {
        FullDisk disk{room};
        std::vector<std::string> reports;
        int64_t pass = -1;
        MatchRecorder recorder([&](std::string_view l) { return disk.Append(l); }, 3,
                               [&] { return pass; }, [] { return 0xabull; },
                               [&](const std::string& why) { reports.push_back(why); });
        uint32_t ms = 0;
        for (pass = 0; pass < 600 && reports.empty(); ++pass) {
            recorder.NotePump();
            for (int i = 0; i < 40; ++i) recorder.NoteClock(ms += i % 2);
        }
        ASSERT_EQ(reports.size(), 1u) << room;
        const int64_t failedAt = pass - 1;
        const std::string said =
            "No space left on device; the match plays on unrecorded from pass " +
            std::to_string(failedAt);
        EXPECT_TRUE(recorder.Failed());
        // The match plays on: nothing more is written, and the end says the file is short.
        const int writes = disk.writes;
        for (; pass < 700; ++pass) {
            recorder.NotePump();
            recorder.NoteClock(++ms);
        }
        EXPECT_FALSE(recorder.Finish());
        EXPECT_EQ(disk.writes, writes);
        // Whole lines, each of them good, up to the failure; the stop line when it fitted.
        ASSERT_EQ(disk.file.back(), '\n') << room;
        std::istringstream in(disk.file);
        const recording::Recording read = recording::ReadRecording(in);
        if (read.cut) {
            EXPECT_EQ(disk.file.find(" stop "), std::string::npos);
            EXPECT_EQ(reports[0], said + ", and the file holds no line saying so");
        } else {
            EXPECT_EQ(reports[0], said);
            EXPECT_EQ(LastLine(disk.file), std::to_string(failedAt) + " stop write-failed");
            EXPECT_EQ(read.items.back().kind, Kind::Stop);
        }
    }
}

TEST(RecordingOutputTest, ASecondWriterOfTheFileIsRefusedAndTheFirstKeepsIt) {
    TempDir dir("salvo-line-file");
    const std::filesystem::path file = dir.path() / "match.rec";
    LineFile first(file, "the recording");
    ASSERT_FALSE(first.Append("salvo-recording 1\nseed 4\n"));
    try {
        LineFile second(file, "the recording");
        ADD_FAILURE() << "a second writer took the file";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write the recording " + file.string() +
                                             ": another program (another game?) is writing it");
    }
    ASSERT_FALSE(first.Append("title clock 5\n"));
    EXPECT_EQ(ReadFile(file), "salvo-recording 1\nseed 4\ntitle clock 5\n");
}

TEST(RecordingOutputTest, AFileThatCannotBeWrittenIsRefusedWithTheSystemsReason) {
    TempDir dir("salvo-line-file");
    struct Case {
        std::filesystem::path file;
        std::string reason;
    };
    // A named pipe in the file's place that nobody reads is refused at once (it once held the
    // game for ever): the game sends pipes to a PipeWriter, but one may take the file's place
    // after it looked.
    const std::filesystem::path unread = dir.path() / "unread pipe";
    ASSERT_EQ(::mkfifo(unread.c_str(), 0600), 0);
    const Case cases[] = {
        {dir.path() / "no folder" / "match.rec", "No such file or directory"},
        {dir.path(), "Is a directory"},
        {unread, "No such device or address"},
    };
    for (const Case& c : cases) {
        try {
            LineFile file(c.file, "the recording");
            ADD_FAILURE() << c.file;
        } catch (const platform::FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot write the recording " + c.file.string() + ": " + c.reason);
        }
    }
    LineFile full("/dev/full", "the recording");
    EXPECT_EQ(full.Append("salvo-recording 1\n"), "No space left on device");
}

TEST(RecordingOutputTest, OnAFullDiskTheLineSayingWhyAlwaysFits) {
    TempDir dir("salvo-line-file");
    const TinyFileSystem disk(dir.path() / "disk", 8);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.Why()
                     << "): the full disk is not tried";
    const std::filesystem::path file = dir.path() / "disk" / "match.rec";
    const std::string stop = "36060 stop write-failed\n";
    // Batches of every length up to a few lines end the file at every distance from the end
    // of the disk, the few bytes before it included.
    for (size_t length = 1; length <= 300; ++length) {
        SCOPED_TRACE("batches of " + std::to_string(length) + " bytes");
        std::filesystem::remove(file);
        LineFile out(file, "the recording");
        const std::string batch = std::string(length - 1, 'x') + "\n";
        size_t written = 0;
        while (!out.Append(batch)) written += batch.size();
        ASSERT_LT(written, 8192u);
        EXPECT_EQ(out.Append(stop), std::nullopt);
        EXPECT_EQ(std::filesystem::file_size(file), written + stop.size());
    }
}

/// Writes pairs of 29-byte lines to `file` under a file size limit of 100 bytes, as the game
/// would (SIGXFSZ ignored: an error, not the end); says the reason and exits 0 when one fails.
[[noreturn]] void WriteUnderASizeLimit(const std::filesystem::path& file) {
    std::signal(SIGXFSZ, SIG_IGN);
    constexpr rlim_t kLimit = 100;
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    LineFile out(file, "the recording");
    const std::string line = "12 clock 100 101 102 103 104\n";
    std::optional<std::string> reason;
    for (int i = 0; i < 10 && !reason; ++i) reason = out.Append(line + line);
    std::fputs(reason.value_or("no failure").c_str(), stderr);
    std::exit(reason ? 0 : 1);
}

TEST(RecordingOutputTest, AFileAtItsSizeLimitEndsWhereItsLastWholeWriteEnded) {
    TempDir dir("salvo-line-file");
    const std::filesystem::path file = dir.path() / "match.rec";
    // In a child of its own: the limit and the ignored signal stay there.
    EXPECT_EXIT(WriteUnderASizeLimit(file), ::testing::ExitedWithCode(0), "File too large");
    // The second pair reached the limit after one line and a half: the file is as before it.
    EXPECT_EQ(ReadFile(file), "12 clock 100 101 102 103 104\n12 clock 100 101 102 103 104\n");
}

}  // namespace
}  // namespace salvo::test
