// Recordings of version 3: the game with the player's loop, kept as the match's commands, the
// loop's requests and the camera instead of the notifications. Replayed, every digest (of the
// match alone) is equal and the camera goes where the player's went; where the camera looked
// enters no digest, a changed command does; damaged lines of the new words are refused.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "platform/events/scripted_event_pump.h"
#include "recorded_game.h"
#include "recording/recording_format.h"
#include "recording/recording_reader.h"
#include "replay/replay.h"
#include "replay/state_digest.h"
#include "replay/state_json.h"
#include "shell/form1.h"
#include "test_support.h"

namespace salvo::test {
namespace {

using Type = platform::Notification::Type;

constexpr uint32_t kSeed = 29;
constexpr int kMatchSeconds = 2;

using Cameras = std::map<int64_t, std::pair<int16_t, int16_t>>;

struct CommandRecording {
    std::string text;
    nlohmann::json finalMatch;
    Cameras cameras;  ///< where the camera looked at each pass's flip
};

/// Two short matches through the recorder: an edge scroll, a band and an order, a pause of P,
/// one of the focus lost with the help over it, play again, an order in the second match, Esc.
CommandRecording RecordTwoMatches() {
    RecordedGame game(kSeed, recording::kCurrentVersion, kMatchSeconds);
    Form1& form = game.form;
    platform::ScriptedEventPump& scripted = game.scripted;
    CommandRecording result;
    game.display.SetFlipObserver([&](const platform::Surface&) {
        if (form.PassNumber() >= 0)
            result.cameras[form.PassNumber()] = {form.camera.ScrollX, form.camera.ScrollY};
    });

    const auto rightClick = [&](int64_t pass, float x, float y) {
        scripted.AddEvent(pass, {Type::Move, 0, 0, x, y});
        scripted.AddEvent(pass, {Type::Down, platform::kRightButton, 0, x, y});
        scripted.AddEvent(pass, {Type::Up, platform::kRightButton, 0, x, y});
        scripted.AddEvent(pass, {Type::Click});
    };
    scripted.AddTitleEvent({Type::Key, platform::kKeySpace});
    scripted.AddEvent(2, {Type::Move, 0, 0, 639, 200});  // the right edge: the camera scrolls
    scripted.AddEvent(6, {Type::Move, 0, 0, 300, 200});
    scripted.AddEvent(8, {Type::Down, platform::kLeftButton, platform::kShiftMask, 2, 2});
    scripted.AddEvent(8, {Type::Move, platform::kLeftButton, 0, 630, 350});
    scripted.AddEvent(8, {Type::Up, platform::kLeftButton, 0, 630, 350});
    scripted.AddEvent(8, {Type::Click});
    rightClick(10, 400, 300);
    scripted.AddEvent(12, {Type::Key, platform::kKeyP});
    scripted.AddEvent(30, {Type::FocusLost});
    int standing = 0, idle = 0;
    int64_t secondMatchFrom = -1;
    bool escaped = false;
    scripted.SetPumpHook([&] {
        const int64_t pass = form.PassNumber();
        const auto now = [&](platform::Notification n) { scripted.AddEvent(pass, n); };
        if (form.Paused()) {
            ++standing;
            if (standing == 20) now({Type::Key, platform::kKeyP});   // the end of the first
            if (standing == 35) now({Type::Key, platform::kKeyF1});  // F1 over the focus pause
            if (standing == 45) now({Type::Key, platform::kKeyP});   // P ends both
        }
        if (form.EndShown() && ++idle == 3) {
            now({Type::Key, platform::kKeySpace});
            secondMatchFrom = pass;
        }
        if (secondMatchFrom >= 0 && pass == secondMatchFrom + 5) rightClick(pass + 1, 100, 100);
        if (secondMatchFrom >= 0 && pass == secondMatchFrom + 20 && !escaped) {
            now({Type::Key, platform::kKeyEscape});
            escaped = true;
        }
    });
    result.text = game.Play();
    result.finalMatch = headless::DescribeMatch(form.match);
    return result;
}

const CommandRecording& Recorded() {
    static const CommandRecording recorded = RecordTwoMatches();
    return recorded;
}

struct Replayed {
    headless::ReplayOutcome outcome;
    nlohmann::json finalMatch;
    Cameras cameras;
};

Replayed Replay(const std::string& text) {
    Replayed r;
    std::istringstream in(text);
    r.outcome = headless::ReplayMatch(in, AssetDir(), [&](const Form1& f) {
        if (f.Unloaded())
            r.finalMatch = headless::DescribeMatch(f.match);
        else
            r.cameras[f.PassNumber()] = {f.camera.ScrollX, f.camera.ScrollY};
    });
    return r;
}

/// `text` with the first line holding `from` replaced by `to`.
std::string Altered(const std::string& text, const std::string& from, const std::string& to) {
    std::string copy = text;
    const size_t at = copy.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) copy.replace(at, from.size(), to);
    return copy;
}

TEST(CommandRecordingTest, TheRecordingKeepsCommandsRequestsAndTheCameraNotNotifications) {
    const std::string& text = Recorded().text;
    EXPECT_EQ(text.rfind("salvo-recording 3\nseed 29\nmatch-seconds 2\n", 0), 0u)
        << text.substr(0, 60);
    for (const char* kept : {"title start\n", " blue order ", " blue pause\n", " blue resume\n",
                             " help on\n", " camera 50 0\n", " again\n", " halt\n", " quit\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    for (const char* left :
         {" move ", " down ", " up ", " click\n", " keydown ", " keypress ", " focuslost\n"})
        EXPECT_EQ(text.find(left), std::string::npos) << left;
}

TEST(CommandRecordingTest, TwoMatchesReplayWithEveryDigestEqualAndTheCameraWhereItLooked) {
    const CommandRecording& recorded = Recorded();
    const Replayed replayed = Replay(recorded.text);
    ASSERT_FALSE(replayed.outcome.difference) << replayed.outcome.difference->what;
    EXPECT_GE(replayed.outcome.digests, 5u) << "every 60 passes and the end";
    EXPECT_EQ(replayed.finalMatch, recorded.finalMatch);
    EXPECT_EQ(replayed.cameras, recorded.cameras);
}

TEST(CommandRecordingTest, TheDigestsCoverTheMatchAloneNotWhereTheCameraLooked) {
    const std::string& text = Recorded().text;
    // The camera elsewhere: the replay shows another place, and every digest is equal.
    const Replayed moved = Replay(Altered(text, " camera 50 0\n", " camera 150 300\n"));
    EXPECT_FALSE(moved.outcome.difference) << moved.outcome.difference->what;
    EXPECT_NE(moved.cameras, Recorded().cameras);
    // A camera no player could reach: nothing to draw there, and still the match is the same.
    const Replayed far = Replay(Altered(text, " camera 50 0\n", " camera -32768 32767\n"));
    EXPECT_FALSE(far.outcome.difference) << far.outcome.difference->what;
    // An order to another point: the match goes another way.
    const size_t order = text.find(" blue order ");
    ASSERT_NE(order, std::string::npos);
    const size_t end = text.find('\n', order);
    const std::string line = text.substr(order, end - order);
    const size_t lastSpace = line.rfind(' ');
    const std::string otherPoint = line.substr(0, lastSpace) + " 1999";
    const Replayed elsewhere = Replay(Altered(text, line, otherPoint));
    EXPECT_TRUE(elsewhere.outcome.difference) << line << " -> " << otherPoint;
}

TEST(CommandRecordingTest, DamagedLinesOfTheNewWordsAreRefusedNamingTheLine) {
    const std::string head = "salvo-recording 3\nseed 7\ntitle clock 0x3 16\n";
    const struct {
        std::string line;
        std::string because;
    } cases[] = {
        {"title blue order 6 1 2", "bad robot \"6\""},
        {"title blue order 1 1 2 ;", "joined by"},
        {"title blue", "\"blue\" without commands"},
        {"title blue jump", "unknown command \"jump\""},
        {"title green pause", "unknown word \"green\""},
        {"title camera 1", "\"camera\" takes 2 arguments"},
        {"title camera 40000 0", "bad camera x \"40000\""},
        {"title camera 0 y", "bad camera y \"y\""},
        {"title help", "expected \"help on\" or \"help off\""},
        {"title help yes", "expected \"help on\" or \"help off\""},
        {"title start now", "\"start\" takes 0 arguments"},
        {"title keydown 80", "\"keydown\" belongs to recordings of versions 1 and 2"},
        {"title move 0 0 320 240", "\"move\" belongs to recordings of versions 1 and 2"},
        {"title focuslost", "\"focuslost\" belongs to recordings of versions 1 and 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream in(head + c.line + "\ntitle end 0123456789abcdef\n");
        try {
            recording::ReadRecording(in);
            ADD_FAILURE() << "accepted";
        } catch (const recording::RecordingError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("recording line 4: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.because), std::string::npos) << message;
        }
    }
    // The new words are version 3's alone; the window's own notifications stay.
    for (const char* line : {"title blue pause", "title camera 0 0", "title start"}) {
        std::istringstream in("salvo-recording 2\nseed 7\n" + std::string(line) + "\n");
        EXPECT_THROW(recording::ReadRecording(in), recording::RecordingError) << line;
    }
    std::istringstream paint(head + "title paint\ntitle blue order - 5 5 ; pause\n" +
                             "title end 0123456789abcdef\n");
    const recording::Recording read = recording::ReadRecording(paint);
    ASSERT_EQ(read.items.size(), 5u);  // two runs of readings, paint, commands, end
    EXPECT_EQ(read.items[3].kind, recording::RecordedItem::Kind::Commands);
    EXPECT_EQ(read.items[3].commands,
              (std::vector<Command>{Order{Side::Player, {}, 5, 5}, Pause{Side::Player}}));
}

}  // namespace
}  // namespace salvo::test
