// The recording reader on files players send each other: cut short anywhere, saved by an
// editor in another encoding, or made to print escape codes. It reads a line at a time,
// quotes briefly, and says that a file ends early rather than blaming its content.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recording/recording_format.h"
#include "recording/recording_reader.h"
#include "test_support.h"

namespace salvo::test {
namespace {

using recording::Ending;
using recording::ReadRecording;
using recording::Recording;
using recording::RecordingError;
using Kind = recording::RecordedItem::Kind;

Recording Read(const std::string& text) {
    std::istringstream in(text);
    return ReadRecording(in);
}

/// The message the reader refuses `text` with; empty when it reads it.
std::string Refusal(const std::string& text) {
    try {
        Read(text);
    } catch (const RecordingError& e) {
        return e.what();
    }
    return "";
}

TEST(RecordingReaderTest, EveryPrefixOfARecordingIsCutShortNeverDamaged) {
    const std::string whole = ReleasedRecording("1.0.0-short.rec");
    ASSERT_GT(whole.size(), 4000u);
    const Recording all = Read(whole);
    ASSERT_FALSE(all.cut);
    // Every cut in the first 3000 bytes (the version, the seed, the title, the first passes
    // and digests), then one in every 97 bytes, and the last line's end.
    std::vector<size_t> sizes;
    for (size_t size = 1; size + 1 < whole.size(); size += size < 3000 ? 1 : 97)
        sizes.push_back(size);
    sizes.push_back(whole.size() - 1);
    for (const size_t size : sizes) {
        const std::string prefix = whole.substr(0, size);
        Recording part;
        try {
            part = Read(prefix);
        } catch (const RecordingError& e) {
            ADD_FAILURE() << "cut after " << size << " bytes: " << e.what();
            continue;
        }
        ASSERT_TRUE(part.cut) << size;
        EXPECT_NE(part.cut->why.find("cut short"), std::string::npos) << part.cut->why;
        ASSERT_LE(part.items.size(), all.items.size()) << size;
        // What was read before the line where the file breaks off is what the whole file holds.
        for (size_t i = 0; i < part.items.size() && part.items[i].line < part.cut->line - 1; ++i) {
            EXPECT_EQ(part.items[i].kind, all.items[i].kind) << size << " item " << i;
            EXPECT_EQ(part.items[i].ms, all.items[i].ms) << size << " item " << i;
            EXPECT_EQ(part.items[i].count, all.items[i].count) << size << " item " << i;
        }
    }
}

TEST(RecordingReaderTest, ALastLineWithoutItsLineEndIsCutShortHoweverWholeItLooks) {
    // The recorder ends every line with its line end: "end DIGEST" without it may be what is
    // left of "end DIGEST hangup". Everything before that line is read as in the whole file.
    const std::string whole = ReleasedRecording("1.0.0-short.rec");
    ASSERT_EQ(whole.back(), '\n');
    const Recording all = Read(whole);
    ASSERT_EQ(all.items.back().kind, Kind::End);
    for (const size_t lost : {1, 2}) {  // the line end; a digit of the digest too
        const Recording bare = Read(whole.substr(0, whole.size() - lost));
        ASSERT_TRUE(bare.cut) << lost;
        EXPECT_EQ(bare.cut->line, all.items.back().line);
        EXPECT_NE(bare.cut->why.find("breaks off in this line"), std::string::npos)
            << bare.cut->why;
        ASSERT_EQ(bare.items.size(), all.items.size() - 1);
        EXPECT_EQ(bare.items.back().kind, all.items[all.items.size() - 2].kind);
        EXPECT_EQ(bare.items.back().digest, all.items[all.items.size() - 2].digest);
    }
}

TEST(RecordingReaderTest, WhereTheFileBreaksOffIsNamed) {
    struct Case {
        std::string text;
        size_t line;
        const char* why;
    };
    const std::string head = "salvo-recording 1\nseed 7\n";
    const Case cases[] = {
        {"salvo-rec", 1, "breaks off in its first line"},
        {"salvo-recording 1\n", 2, "breaks off before its seed"},
        {"salvo-recording 1\nse", 2, "breaks off in its seed line"},
        {head + "title clock 5 6\n", 4, "ends before its end line"},
        {head + "title clock 5 60 4", 3, "breaks off in this line"},  // 4 would go back
        {head + "title clock 5\n0 clock 8\n0 digest 01234567", 5, "breaks off in this line"},
        {head + "title clock 5\r", 3, "breaks off in this line"},  // a CR LF cut in two
        {head + "title clock 5\n0 clock 8\n0 end 0123456789abcdef", 5, "breaks off in this line"},
        {head + "title clock 5\n0 clock 8\n0 end 0123456789abcdef\r", 5, "breaks off in this line"},
        {head + "title clock 5\n" + std::string(4, '\0'), 4, "breaks off in this line"},
    };
    for (const Case& c : cases) {
        const Recording r = Read(c.text);
        ASSERT_TRUE(r.cut) << c.text;
        EXPECT_EQ(r.cut->line, c.line) << c.text;
        EXPECT_EQ(r.cut->why.rfind("recording line " + std::to_string(c.line) + ": ", 0), 0u)
            << r.cut->why;
        EXPECT_NE(r.cut->why.find(c.why), std::string::npos) << r.cut->why;
    }
}

TEST(RecordingReaderTest, EncodingsAndLineEndsAreNamedAsSuch) {
    const std::string lf =
        "salvo-recording 1\nseed 7\ntitle clock 5\n0 clock 8\n"
        "0 digest 0123456789abcdef\n0 end 0123456789abcdef\n";
    std::string crlf, cr, utf16;
    for (const char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
        utf16 += std::string(1, c) + '\0';
    }
    // Read as they are: CR LF line ends and an editor's UTF-8 byte-order mark.
    for (const std::string& text : {crlf, "\xEF\xBB\xBF" + lf}) {
        const Recording r = Read(text);
        EXPECT_FALSE(r.cut);
        ASSERT_EQ(r.items.size(), 4u);
        EXPECT_EQ(r.items[3].kind, Kind::End);
    }
    struct Case {
        std::string text;
        std::string message;
    };
    std::string lateCr = lf;
    lateCr[lf.find("\n0 clock")] = '\r';
    const Case cases[] = {
        {"\xFF\xFE" + utf16,
         "recording line 1: the file starts with the byte-order mark of UTF-16"},
        {"\xFE\xFF" + utf16.substr(1),
         "recording line 1: the file starts with the byte-order mark"},
        {utf16, "recording line 1: not a recording of this version"},
        {cr, "recording line 1: a CR alone ends a line here"},
        {lateCr, "recording line 3: a CR alone ends a line here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.text).rfind(c.message, 0), 0u) << Refusal(c.text);
    EXPECT_NE(Refusal(utf16).find("NUL bytes"), std::string::npos) << Refusal(utf16);
}

TEST(RecordingReaderTest, BadWordsAreQuotedBrieflyWithControlBytesEscaped) {
    const std::string head = "salvo-recording 1\nseed 7\n";
    struct Case {
        std::string text;
        std::string quoted;  ///< how the message quotes the word
    };
    const Case cases[] = {
        {head + "title \x1b[2J\n", "unknown word \"\\x1B[2J\""},
        {head + "title clock 5\x07\n", "bad clock reading \"5\\x07\""},
        {"\x1b]0;owned\x07\n", "not \"\\x1B]0;owned\\x07\""},
        {head + "title " + std::string(3000, 'w') + "\n",
         "unknown word \"" + std::string(60, 'w') + "\"... (3000 bytes)"},
        {head + "title clock " + std::string(5'000'000, '7') + "\n",
         "a line longer than 4096 bytes, which no recording holds: \"title clock 7777"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.text);
        EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
        EXPECT_EQ(message.find('\x1b'), std::string::npos) << "a raw escape byte";
        EXPECT_EQ(message.find('\x07'), std::string::npos) << "a raw bell";
        EXPECT_LT(message.size(), 200u) << message;
    }
}

TEST(RecordingReaderTest, TheLastLineSaysHowTheGameEnded) {
    const std::string head =
        "salvo-recording 1\nseed 7\ntitle clock 5\n0 clock 8\n0 digest 0123456789abcdef\n";
    struct Case {
        std::string last;
        Kind kind;
        Ending ending;
    };
    const Case cases[] = {
        {"0 end 0123456789abcdef", Kind::End, Ending::Closed},
        {"0 end 0123456789abcdef hangup", Kind::End, Ending::Hangup},
        {"0 end 0123456789abcdef terminated", Kind::End, Ending::Terminated},
        {"0 end 0123456789abcdef interrupted", Kind::End, Ending::Interrupted},
        // A stop line stands where the game was, whatever digests are due by then.
        {"0 stop display-lost", Kind::Stop, Ending::DisplayLost},
        {"900 stop write-failed", Kind::Stop, Ending::WriteFailed},
        {"61 stop error", Kind::Stop, Ending::Failed},
    };
    for (const Case& c : cases) {
        const Recording r = Read(head + c.last + "\n");
        EXPECT_FALSE(r.cut) << c.last;
        ASSERT_FALSE(r.items.empty());
        EXPECT_EQ(r.items.back().kind, c.kind) << c.last;
        EXPECT_EQ(r.items.back().ending, c.ending) << c.last;
        EXPECT_EQ(recording::WordOf(c.ending).replayable, c.kind == Kind::End);
        EXPECT_NE(Refusal(head + c.last + "\n1000 clock 9\n").find("more after the end line"),
                  std::string::npos)
            << c.last;
    }
}

}  // namespace
}  // namespace salvo::test
