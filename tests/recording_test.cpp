// Recorded matches: what the recorder writes, the reader's refusals, and replays that match
// or name the pass where they part from the recording.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless/runner.h"
#include "headless/script.h"
#include "platform/events/scripted_event_pump.h"
#include "platform/screen/memory_display.h"
#include "recorded_game.h"
#include "recording/match_recorder.h"
#include "recording/recording_format.h"
#include "recording/recording_reader.h"
#include "replay/replay.h"
#include "replay/state_json.h"
#include "shell/form1.h"
#include "test_support.h"

namespace salvo::test {
namespace {

using recording::ReadRecording;
using recording::Recording;
using recording::RecordingError;

// A match driven through the window's notifications: a band around all six robots, a
// single click, the minimap, orders to two places, Esc. 50 ms a pass: the robots walk far
// enough for side-steps and base captures in few passes.
constexpr int32_t kEscPass = 300;
const char* const kScript = R"(
5 move 100 100
6 down 1 1 100 100
7 move 250 250
8 move 420 420
9 up 1 1 420 420
9 click
30 move 180 180
31 down 1 0 180 180
31 up 1 0 180 180
31 click
32 down 1 1 90 90
34 move 430 430
35 up 1 1 430 430
35 click
40 move 320 240
41 down 2 0 320 240
41 up 2 0 320 240
41 click
60 move 40 420
61 down 1 0 40 420
63 up 1 0 40 420
63 click
70 move 300 200
130 down 2 0 300 200
130 up 2 0 300 200
130 click
300 key 27
)";
constexpr uint32_t kSeed = 11;
constexpr uint32_t kMsPerPass = 50;

struct RecordedMatch {
    std::string text;
    nlohmann::json finalState;
};

/// Plays the script on the headless platform through the recorder, as the program would;
/// `seeFrame` (if any) sees every frame flipped, with the pass it was flipped in.
RecordedMatch Record(const std::string& script,
                     const std::function<void(int64_t, const platform::Surface&)>& seeFrame = {}) {
    RecordedGame game(kSeed, {.playerLoop = false, .msPerPass = kMsPerPass});
    if (seeFrame)
        game.display.SetFlipObserver(
            [&](const platform::Surface& frame) { seeFrame(game.form.PassNumber(), frame); });
    std::istringstream lines(script);
    for (const headless::ScriptLine& line : headless::ParseScript(lines))
        game.scripted.AddEvent(line.pass, line.event);
    game.scripted.AddTitleEvent({platform::Notification::Type::Key, platform::kKeySpace});
    std::string text = game.Play();
    return {std::move(text), headless::DescribeState(game.form)};
}

const RecordedMatch& Match() {
    static const RecordedMatch match = Record(kScript);
    return match;
}

Recording Read(const std::string& text) {
    std::istringstream in(text);
    return ReadRecording(in);
}

struct Replayed {
    headless::ReplayOutcome outcome;
    nlohmann::json finalState;
};

Replayed Replay(const std::string& text) {
    Replayed r;
    std::istringstream in(text);
    r.outcome = headless::ReplayMatch(in, AssetDir(), [&](const Form1& form) {
        if (form.Unloaded()) r.finalState = headless::DescribeState(form);
    });
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

/// The index of the first line that starts with `prefix`; fails the test when there is none.
size_t FindLine(const std::vector<std::string>& lines, const std::string& prefix) {
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    EXPECT_NE(it, lines.end()) << "no line starts with \"" << prefix << "\"";
    return static_cast<size_t>(it - lines.begin());
}

TEST(RecordingTest, TheRecorderWritesReadingsInRunsAndEventsInTheirPass) {
    std::ostringstream out;
    int64_t pass = -1;
    recording::MatchRecorder recorder(
        recording::StreamOutput(out), 9, [&] { return pass; }, [] { return 0xabcull; });
    for (uint32_t ms : {5u, 5u, 5u, 6u}) recorder.NoteClock(ms);
    recorder.NoteEvent({platform::Notification::Type::KeyPress, 32});
    recorder.NotePump();  // no digest on the title
    pass = 0;
    recorder.NoteClock(16);
    recorder.NoteClock(16);
    recorder.NotePump();
    recorder.NoteEvent({platform::Notification::Type::Down, 2, 3, 123.456f, 0.25f});
    recorder.NotePump();  // one digest a pass
    pass = 1;
    for (uint32_t ms = 20; ms < 20 + recording::kRunsPerLine + 1; ++ms) recorder.NoteClock(ms);
    ASSERT_TRUE(recorder.Finish());
    const std::string expected =
        "salvo-recording 1\n"
        "seed 9\n"
        "title clock 5x3 6\n"
        "title keypress 32\n"
        "0 clock 16x2\n"
        "0 digest 0000000000000abc\n"
        "0 down 2 3 123.456 0.25\n"
        "1 clock 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35\n"
        "1 clock 36\n"
        "1 end 0000000000000abc\n";
    EXPECT_EQ(out.str(), expected);

    // The reader takes back exactly what the writer wrote.
    const Recording r = Read(out.str());
    EXPECT_EQ(r.seed, 9u);
    ASSERT_EQ(r.items.size(), 24u);
    EXPECT_EQ(r.items[0].count, 3u);
    EXPECT_EQ(r.items[4].digest, 0xabcull);
    EXPECT_EQ(r.items[5].event.x, 123.456f);
    EXPECT_EQ(r.items[5].event.shift, 3);
    EXPECT_EQ(r.items[22].ms, 36u);
    EXPECT_EQ(r.items[22].line, 9u);
}

TEST(RecordingTest, ARecordedMatchReplaysToTheSameStateWithEveryDigestEqual) {
    const RecordedMatch& match = Match();
    // The recording holds what was done: the selection, orders, the minimap and Esc.
    for (const char* word : {" move ", " down 1 1 ", " down 2 0 ", " up 1 0 ", " click",
                             " keydown 27", " keypress 27"})
        EXPECT_NE(match.text.find(word), std::string::npos) << word;
    EXPECT_EQ(match.finalState["pass"], kEscPass);
    EXPECT_EQ(match.finalState["selection"].size(), 6u);
    EXPECT_NE(match.finalState["ScrollY"], 0);

    const Replayed replay = Replay(match.text);
    ASSERT_FALSE(replay.outcome.difference) << replay.outcome.difference->what;
    const std::vector<std::string> lines = Lines(match.text);
    const auto digests = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(" digest ") != std::string::npos || l.find(" end ") != std::string::npos;
    });
    EXPECT_EQ(replay.outcome.digests, static_cast<size_t>(digests));
    EXPECT_EQ(replay.outcome.passes, kEscPass + 1);
    EXPECT_EQ(replay.finalState, match.finalState);
}

struct Alteration {
    const char* name;
    /// Changes the recording; returns the first pass that may differ.
    int64_t (*alter)(std::vector<std::string>& lines);
    int64_t lastPass;  ///< the difference is found by this pass at the latest; -2: the same
};

int64_t AlterDigestOf120(std::vector<std::string>& lines) {
    std::string& line = lines[FindLine(lines, "120 digest ")];
    line.back() = line.back() == '0' ? '1' : '0';
    return 120;
}

int64_t MoveTheSecondOrder(std::vector<std::string>& lines) {
    // The order goes where the pointer last moved to, not to the release point.
    lines[FindLine(lines, "70 move ")] = "70 move 0 0 310 200";
    return 70;
}

int64_t AlterTheSeed(std::vector<std::string>& lines) {
    lines[FindLine(lines, "seed ")] = "seed " + std::to_string(kSeed + 1);
    return 0;  // the bases lie elsewhere from the start
}

int64_t DropTheEscKeyPress(std::vector<std::string>& lines) {
    const size_t at = FindLine(lines, std::to_string(kEscPass) + " keypress 27");
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(at));
    return kEscPass;  // the game stays on its window where the recording ends
}

TEST(RecordingTest, AnAlteredRecordingIsReportedAtTheFirstPassThatDiffers) {
    const Alteration cases[] = {
        {"altered digest", AlterDigestOf120, -2},
        {"order to another point", MoveTheSecondOrder, 120},
        {"another seed", AlterTheSeed, -2},
        {"Esc's key press left out", DropTheEscKeyPress, -2},
    };
    for (const Alteration& c : cases) {
        std::vector<std::string> lines = Lines(Match().text);
        const int64_t first = c.alter(lines);
        const int64_t last = c.lastPass == -2 ? first : c.lastPass;
        const Replayed replay = Replay(Joined(lines));
        ASSERT_TRUE(replay.outcome.difference) << c.name;
        EXPECT_GE(replay.outcome.difference->pass, first) << c.name;
        EXPECT_LE(replay.outcome.difference->pass, last)
            << c.name << ": " << replay.outcome.difference->what;
    }
}

// A small recording that reads well; each damaged copy changes one line of it.
const char* const kSmall =
    "salvo-recording 1\n"          // 1
    "seed 7\n"                     // 2
    "title clock 0x3 16\n"         // 3
    "title keypress 32\n"          // 4
    "0 clock 32x13\n"              // 5
    "0 digest 0123456789abcdef\n"  // 6
    "0 move 0 0 320 240\n"         // 7
    "5 clock 112\n"                // 8
    "5 end 0123456789abcdef\n";    // 9

struct Damage {
    size_t line;          ///< the line replaced (1-based); 0: the whole text replaced
    std::string text;     ///< the new line, "" to delete it
    size_t namedLine;     ///< the line the refusal names
    std::string because;  ///< a part of the message
};

TEST(RecordingTest, BothVersionsAreReadAndTheRecorderWritesTheOneItIsGiven) {
    EXPECT_EQ(Read(kSmall).version, recording::kPlainVersion);
    std::string loop = kSmall;
    loop.replace(0, std::string("salvo-recording 1").size(), "salvo-recording 2");
    EXPECT_EQ(Read(loop).version, recording::kLoopVersion);
    std::ostringstream out;
    recording::MatchRecorder recorder(
        recording::StreamOutput(out), {5, recording::kLoopVersion, 20}, [] { return int64_t{-1}; },
        [] { return 0ull; });
    ASSERT_TRUE(recorder.Finish(recording::Ending::Closed));
    EXPECT_TRUE(out.str().starts_with("salvo-recording 2\nseed 5\nmatch-seconds 20\n"))
        << out.str();
    std::istringstream back(out.str());
    EXPECT_EQ(recording::ReadRecording(back).matchSeconds, 20);
}

TEST(RecordingTest, ADamagedRecordingIsRefusedNamingTheLine) {
    ASSERT_NO_THROW(Read(kSmall));
    // The loop's version, made by a test build: its match length stands after the seed.
    std::string timed = kSmall;
    timed.replace(0, std::string("salvo-recording 1").size(), "salvo-recording 2");
    timed.insert(timed.find("title "), "match-seconds 20\n");
    ASSERT_EQ(Read(timed).matchSeconds, 20);
    std::string twice = timed;
    twice.insert(twice.find("title "), "# a comment\nmatch-seconds 30\n");
    const Damage cases[] = {
        {1, "salvo-recording 4", 1, "not a recording of this version"},
        {1, "0 clock 5", 1, "not a recording"},
        {2, "seed -1", 2, "bad seed"},
        {2, "", 2, "expected \"seed N\""},
        {3, "title clock 0x3 16 4", 3, "the clock went back"},
        {3, "title clock 0x1", 3, "bad repeat count"},
        {3, "title clock 16x", 3, "bad repeat count"},
        {3, "title clock", 3, "without readings"},
        {4, "title keypress", 4, "takes 1 argument"},
        {4, "title fire 32", 4, "unknown word \"fire\""},
        {5, "-3 clock 32", 5, "bad pass"},
        {6, "0 digest 0123456789ABCDEF", 6, "bad digest"},
        {6, "0 digest 0123", 6, "bad digest"},
        {6, "", 7, "the digest of pass 0 is missing"},
        {7, "0 move 0 0 640 240", 7, "bad x"},
        {7, "0 move 0 0 320 nan", 7, "bad y"},
        {7, "0 down 3 0 320 240", 7, "bad button"},
        {7, "0 up 1 8 320 240", 7, "bad modifiers"},
        {8, "61 clock 112", 8, "the digest of pass 60 is missing"},
        {8, "5 digest 0123456789abcdef", 8, "where none belongs"},
        {8, "title clock 112", 8, "pass \"title\" after pass 0"},
        {9, "5 end 0123456789abcdef 1", 9, "unknown ending \"1\""},
        {9, "5 end 0123456789abcdef display-lost", 9, "unknown ending"},
        {9, "5 stop hangup", 9, "unknown ending \"hangup\""},
        {9, "5 stop", 9, "\"stop\" takes 1 argument"},
        {9, "5 end", 9, "takes a digest"},
        {0, "", 1, "empty"},
        {0, std::string(kSmall) + "6 clock 200\n", 10, "more after the end line"},
        {0, std::string(kSmall) + "6 clock 2", 10, "more after the end line"},
        // A last line that ends with its line end is damaged, not where the file breaks off.
        {9, "5 end 0123456789", 9, "bad digest"},
        {0, twice, 5, "a second \"match-seconds\" line; the first is line 3"},
    };
    for (const Damage& c : cases) {
        std::string text;
        if (c.line == 0) {
            text = c.text;
        } else {
            std::vector<std::string> lines = Lines(kSmall);
            if (c.text.empty())
                lines.erase(lines.begin() + static_cast<ptrdiff_t>(c.line - 1));
            else
                lines[c.line - 1] = c.text;
            text = Joined(lines);
        }
        try {
            Read(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const RecordingError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("recording line " + std::to_string(c.namedLine) + ": ", 0), 0u)
                << message;
            EXPECT_NE(message.find(c.because), std::string::npos) << message;
        }
    }
}

struct RunCase {
    std::string recording;
    int status;
    std::string out;  ///< a part of what goes to standard output
    std::string err;  ///< ... and to standard error
};

TEST(RecordingTest, TheRunnerSaysWhetherTheReplayMatchedWithItsStatus) {
    std::vector<std::string> altered = Lines(Match().text);
    AlterDigestOf120(altered);
    std::vector<std::string> cut = Lines(Match().text);
    cut.resize(FindLine(cut, "180 digest ") + 5);  // the last digest is that of pass 180
    std::vector<std::string> damaged = Lines(Match().text);
    damaged[FindLine(damaged, "120 digest ")] = "120 digest x";
    std::vector<std::string> lost = Lines(Match().text);
    lost.back() = std::to_string(kEscPass) + " stop display-lost";
    std::vector<std::string> first = Lines(Match().text);
    first.resize(FindLine(first, "60 digest "));  // the only digest is that of pass 0
    const RunCase cases[] = {
        {Match().text, 0, "replay matched: " + std::to_string(kEscPass + 1) + " passes", ""},
        {Joined(altered), 1, "", "differs from the recording at pass 120"},
        {Joined(damaged), 2, "",
         ": recording line " + std::to_string(FindLine(damaged, "120 digest ") + 1) + ": "},
        {Joined(cut), headless::kReplayStopsShort,
         "the recording stops at pass 180: 180 passes replayed, 4 digests equal\n",
         ": recording line " + std::to_string(cut.size() + 1) +
             ": the file ends before its end line: it is cut short"},
        {Joined(lost), headless::kReplayStopsShort,
         "the recording stops at pass 300: 300 passes replayed, 6 digests equal\n",
         ": recording line " + std::to_string(lost.size()) +
             ": the game lost its display in pass 300"},
        {Joined(first), headless::kReplayStopsShort,
         "the recording stops at pass 0: 0 passes replayed, 1 digest equal\n",
         ": the file ends before its end line"},
    };
    TempDir dir("salvo-replay");
    for (const RunCase& c : cases) {
        const std::filesystem::path file = dir.path() / "match.rec";
        std::ofstream(file) << c.recording;
        headless::Options options;
        options.assets = AssetDir();
        options.replay = file;
        std::ostringstream out, err;
        EXPECT_EQ(headless::RunReplay(options, out, err), c.status) << err.str();
        EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        const std::string said = out.str();
        if (c.status == 0 || c.status == headless::kReplayStopsShort) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

TEST(RecordingTest, AnOutcomeThatCannotBeWrittenIsAFailureSaidOnStderr) {
    // The outcome goes to a full disk: status 1 whatever it was, and stderr says it, with it.
    std::vector<std::string> cut = Lines(Match().text);
    cut.resize(FindLine(cut, "180 digest ") + 5);
    TempDir dir("salvo-replay");
    for (const std::string& recording : {Match().text, Joined(cut)}) {
        const std::filesystem::path file = dir.path() / "match.rec";
        std::ofstream(file) << recording;
        headless::Options options;
        options.assets = AssetDir();
        options.replay = file;
        std::ofstream full("/dev/full");
        std::ostringstream err;
        EXPECT_EQ(headless::RunReplay(options, full, err), 1) << err.str();
        const std::string said = err.str();
        const std::string outcome =
            recording == Match().text ? "replay matched: " : "the recording stops at pass 180";
        EXPECT_NE(said.find("salvo-headless: cannot write on the standard output: No space left "
                            "on device; the outcome: " +
                            outcome),
                  std::string::npos)
            << said;
    }
}

TEST(RecordingTest, RepeatCountsCostNothingWhereTheGameWaits) {
    // Readings the game takes while it waits (the title, the second after Esc) change nothing,
    // however many: they are passed over at once. Inside a pass the game reads what it reads,
    // and a count beyond that is a difference. Hours of replay, were each reading played.
    struct Case {
        const char* line;     ///< the line changed ...
        const char* from;     ///< ... where it holds this reading ...
        const char* to;       ///< ... which is read that many times instead
        int64_t differsFrom;  ///< -2: the replay matches
        int64_t differsTo;
    };
    const Case cases[] = {
        {"title clock 240 253 270", "253", "253x100000000", -2, -2},
        {"444 clock 9299 9304 9310", "9304", "9304x4294967295", -2, -2},
        {"100 clock 3222x49", "3222x49", "3222x4294967295", 100, 101},
    };
    const std::string whole = ReleasedRecording("1.0.0-short.rec");
    for (const Case& c : cases) {
        std::vector<std::string> lines = Lines(whole);
        std::string& line = lines[FindLine(lines, c.line)];
        line.replace(line.find(std::string(" ") + c.from) + 1, std::string(c.from).size(), c.to);
        const Replayed replay = Replay(Joined(lines));
        if (c.differsFrom == -2) {
            EXPECT_FALSE(replay.outcome.difference)
                << c.to << ": " << replay.outcome.difference->what;
            EXPECT_EQ(replay.outcome.digests, 9u) << c.to;
        } else {
            ASSERT_TRUE(replay.outcome.difference) << c.to;
            EXPECT_GE(replay.outcome.difference->pass, c.differsFrom) << c.to;
            EXPECT_LE(replay.outcome.difference->pass, c.differsTo) << c.to;
        }
    }
}

TEST(RecordingTest, ARecordingWithoutItsEndReplaysUpToItsLastDigest) {
    using recording::Ending;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::optional<int64_t> maxPasses;
        std::optional<int64_t> stoppedAt;  ///< none: replayed to the end
        size_t digests;
        std::optional<int64_t> differs;
    };
    const std::vector<std::string> whole = Lines(Match().text);
    std::vector<std::string> lost = whole;
    lost.back() = std::to_string(kEscPass) + " stop display-lost";
    // What lies after the last digest is never compared (a fuzzer's finding changed a reading
    // there: it replays as its seed does).
    std::vector<std::string> lostAltered = lost;
    std::string& after = lostAltered[lostAltered.size() - 2];
    ASSERT_EQ(after.rfind(std::to_string(kEscPass) + " clock ", 0), 0u) << after;
    after = std::to_string(kEscPass) + " clock 4294967295";
    std::vector<std::string> hangup = whole;
    hangup.back() += " hangup";
    std::vector<std::string> cut = whole;
    cut.resize(FindLine(cut, "120 digest ") + 3);
    cut.back().resize(cut.back().size() / 2);  // and the last line breaks off
    std::vector<std::string> cutAltered = cut;
    AlterDigestOf120(cutAltered);
    std::vector<std::string> noDigest = whole;
    noDigest.resize(FindLine(noDigest, "0 digest "));
    const Case cases[] = {
        {"display lost", lost, {}, kEscPass, 6, {}},
        {"display lost, a reading after the last digest altered", lostAltered, {}, kEscPass, 6, {}},
        {"hangup", hangup, {}, {}, 7, {}},
        {"cut short", cut, {}, 120, 3, {}},
        {"cut short, last digest altered", cutAltered, {}, {}, 2, 120},
        {"no digest", noDigest, {}, -1, 0, {}},
        {"at most 100 passes", whole, 100, 60, 2, {}},
    };
    for (const Case& c : cases) {
        std::string text = Joined(c.lines);
        if (c.lines.size() == cut.size()) text.pop_back();  // no line end where it breaks off
        std::istringstream in(text);
        const headless::ReplayOutcome outcome =
            headless::ReplayMatch(in, AssetDir(), {}, c.maxPasses);
        EXPECT_EQ(outcome.stoppedAt, c.stoppedAt) << c.name;
        EXPECT_EQ(outcome.digests, c.digests) << c.name;
        EXPECT_EQ(outcome.difference.has_value(), c.differs.has_value()) << c.name;
        if (outcome.difference && c.differs) {
            EXPECT_EQ(outcome.difference->pass, *c.differs) << c.name;
        }
    }
}

TEST(RecordingTest, AReplayReadsARecordingThatComesDownAPipe) {
    // As from salvo-headless --replay <(zcat match.rec.gz): read twice, from a copy.
    TempDir dir("salvo-replay-pipe");
    const std::filesystem::path pipe = dir.path() / "match.rec";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << Match().text; });
    headless::Options options;
    options.assets = AssetDir();
    options.replay = pipe;
    std::ostringstream out, err;
    EXPECT_EQ(headless::RunReplay(options, out, err), 0) << err.str();
    writer.join();
    EXPECT_EQ(out.str(),
              "replay matched: " + std::to_string(kEscPass + 1) + " passes, 7 digests equal\n");
}

TEST(RecordingTest, AnErrorOfTheGameEndsTheReplayWithStatus1) {
    // The fuzzer's finding: half a minute passes before the first pass, and an enemy robot
    // walks off the map before the first picture, where the real program would stop on the
    // error too. The replay says so, and does not end the program.
    TempDir dir("salvo-replay");
    const std::filesystem::path file = dir.path() / "match.rec";
    std::ofstream(file) << "salvo-recording 1\nseed 970547587\ntitle paint\n"
                           "title move 0 0 320 240\ntitle keydown 32\ntitle keypress 32\n"
                           "title clock 3186 3211x7 32119x48\n0 digest 15a16cc590c06702\n";
    headless::Options options;
    options.assets = AssetDir();
    options.replay = file;
    std::ostringstream out, err;
    EXPECT_EQ(headless::RunReplay(options, out, err), 1);
    EXPECT_EQ(err.str().rfind("salvo-headless: world point (", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(") outside the map"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST(RecordingTest, ReplayRefusesTheOptionsThatWouldChangeTheMatch) {
    for (const char* option : {"--seed", "--ms-per-pass", "--passes", "--script"}) {
        const std::vector<std::string> args = {"--replay", "m.rec", option, "1"};
        EXPECT_THROW(headless::ParseOptions(args, "."), headless::UsageError) << option;
    }
    EXPECT_NO_THROW(headless::ParseOptions({"--replay", "m.rec", "--state", "s.json"}, "."));
    EXPECT_NO_THROW(headless::ParseOptions({"--replay", "m.rec", "--png", "5:f.png"}, "."))
        << "saving frames changes nothing";
}

/// The pixels of a PNG file, or of a frame, row by row.
std::vector<uint32_t> PixelsOfPng(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return {};
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                              static_cast<ptrdiff_t>(y) * picture->pitch);
        for (int x = 0; x < picture->w; ++x) pixels.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(picture);
    return pixels;
}

std::vector<uint32_t> PixelsOfFrame(const platform::Surface& frame) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x) pixels.push_back(frame.GetPixel(x, y) & 0xFFFFFF);
    return pixels;
}

TEST(RecordingTest, AReplaySavesTheFramesOfThePassesAsTheyWerePlayed) {
    // The title, a pass with the band drawn, one with an order's acknowledgement, the last
    // flipped (Esc's pass ends before its flip).
    const std::vector<int64_t> passes = {-1, 8, 45, kEscPass - 1};
    std::map<int64_t, std::vector<uint32_t>> played;
    const RecordedMatch match = Record(kScript, [&](int64_t pass, const platform::Surface& frame) {
        const int64_t key = std::max<int64_t>(pass, -1);
        if (std::count(passes.begin(), passes.end(), key) && !played.count(key))
            played[key] = PixelsOfFrame(frame);
    });
    TempDir dir("salvo-replay-png");
    headless::Options options;
    options.assets = AssetDir();
    options.replay = dir.path() / "match.rec";
    std::ofstream(*options.replay) << match.text;
    for (const int64_t pass : passes)
        options.pngs.push_back(
            {static_cast<int32_t>(pass), dir.path() / ("frame" + std::to_string(pass) + ".png")});
    std::ostringstream out, err;
    ASSERT_EQ(headless::RunReplay(options, out, err), 0) << err.str();
    for (const headless::Options::Png& png : options.pngs) {
        ASSERT_EQ(played.count(png.pass), 1u) << png.pass;
        EXPECT_TRUE(PixelsOfPng(png.file) == played[png.pass]) << "the frame of pass " << png.pass;
    }
    EXPECT_NE(played[8], played[45]) << "frames that differ, so the check can tell them apart";

    options.pngs = {{10, dir.path() / "no-such-folder" / "f.png"}};
    std::ostringstream out2, err2;
    EXPECT_EQ(headless::RunReplay(options, out2, err2), 1);
    EXPECT_NE(err2.str().find("no-such-folder"), std::string::npos) << err2.str();
}

}  // namespace
}  // namespace salvo::test
