// A recording of the game with the player's loop around the match: pauses (P, the focus lost,
// the help), two matches of a test build's short length; replayed, every digest is equal, and
// it needs the loop and the length the recording names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/events/scripted_event_pump.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "recorded_game.h"
#include "recording/match_recorder.h"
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

constexpr uint32_t kSeed = 23;
constexpr uint32_t kMsPerPass = 16;
constexpr int kMatchSeconds = 2;

struct LoopRecording {
    std::string text;
    nlohmann::json finalState;
    int matchesFinished = 0;
    int64_t escPass = -1;  ///< where the second match was stopped
};

/// Plays two short matches through the recorder, with a pause of P, one of the focus lost with
/// the help shown over it, and play again; Esc in the second match.
LoopRecording RecordTwoMatches() {
    RecordedGame game(kSeed, recording::kLoopVersion, kMatchSeconds);
    Form1& form = game.form;
    platform::ScriptedEventPump& scripted = game.scripted;
    LoopRecording result;
    form.playerLoop.matchFinished = [&](const MatchResult&) { ++result.matchesFinished; };

    scripted.AddTitleEvent({Type::Key, platform::kKeySpace});
    scripted.AddEvent(3, {Type::Move, 0, 0, 300, 200});
    scripted.AddEvent(5, {Type::Key, platform::kKeyP});
    scripted.AddEvent(30, {Type::FocusLost});
    // While a match stands its pass stands too: what ends a pause comes from the hook, into
    // the pass it stands in, through the recorder.
    int standing = 0, idle = 0;
    int64_t secondMatchFrom = -1;
    scripted.SetPumpHook([&] {
        const int64_t pass = form.PassNumber();
        const auto now = [&](platform::Notification n) { scripted.AddEvent(pass, n); };
        if (form.Paused()) {
            ++standing;
            if (standing == 20) now({Type::Key, platform::kKeyP});   // the end of the first
            if (standing == 30) now({Type::Move, 0, 0, 310, 210});   // the pointer moves
            if (standing == 35) now({Type::Key, platform::kKeyF1});  // F1 over the focus pause
            if (standing == 45) now({Type::Key, platform::kKeyP});   // P ends both
        }
        if (form.EndShown() && ++idle == 3) {
            now({Type::Key, platform::kKeySpace});
            secondMatchFrom = pass;
        }
        if (secondMatchFrom >= 0 && pass == secondMatchFrom + 20 && result.escPass < 0) {
            now({Type::Key, platform::kKeyEscape});
            result.escPass = pass;
        }
    });
    result.text = game.Play();
    result.finalState = headless::DescribeState(form);
    return result;
}

const LoopRecording& Recorded() {
    static const LoopRecording recorded = RecordTwoMatches();
    return recorded;
}

headless::ReplayOutcome Replay(const std::string& text, nlohmann::json* finalState = nullptr) {
    std::istringstream in(text);
    return headless::ReplayMatch(in, AssetDir(), [&](const Form1& f) {
        if (finalState && f.Unloaded()) *finalState = headless::DescribeState(f);
    });
}

TEST(LoopRecordingTest, TwoMatchesWithPausesReplayWithEveryDigestEqual) {
    const LoopRecording& recorded = Recorded();
    EXPECT_EQ(recorded.matchesFinished, 1) << "the first ended at its time, the second by Esc";
    EXPECT_EQ(recorded.text.rfind("salvo-recording 2\nseed 23\nmatch-seconds 2\n", 0), 0u)
        << recorded.text.substr(0, 60);
    EXPECT_NE(recorded.text.find(" focuslost\n"), std::string::npos);
    EXPECT_NE(recorded.text.find(" keydown 314\n"), std::string::npos) << "F1";
    nlohmann::json finalState;
    const headless::ReplayOutcome outcome = Replay(recorded.text, &finalState);
    ASSERT_FALSE(outcome.difference) << outcome.difference->what;
    EXPECT_GE(outcome.digests, 5u) << "every 60 passes and the end";
    EXPECT_EQ(finalState, recorded.finalState);
    EXPECT_EQ(finalState["pass"], recorded.escPass) << "the passes of both matches counted on";
}

TEST(LoopRecordingTest, TheReplayNeedsTheLoopAndTheLengthTheRecordingNames) {
    const std::string& text = Recorded().text;
    const auto altered = [&](const std::string& from, const std::string& to) {
        std::string copy = text;
        copy.replace(copy.find(from), from.size(), to);
        return copy;
    };
    // Without the loop P does nothing; a ten-minute match does not end where this one did.
    std::string plain = altered("salvo-recording 2\n", "salvo-recording 1\n");
    plain = plain.replace(plain.find("match-seconds 2\n"), 16, "");
    for (const std::string& changed : {plain, altered("match-seconds 2\n", "match-seconds 3\n")}) {
        const headless::ReplayOutcome outcome = Replay(changed);
        EXPECT_TRUE(outcome.difference) << changed.substr(0, 50);
    }
}

TEST(LoopRecordingTest, WhetherTheMatchStandsIsInTheDigestOnlyWithTheLoop) {
    platform::ManualClock clock;
    platform::MemoryDisplay display(&clock, kMsPerPass);
    platform::ScriptedEventPump pump(clock, [] { return int64_t{0}; });
    platform::Random random(1);
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form({display, pump, clock, random, sound, music}, AssetDir());
    form.Load();
    const uint64_t alone = headless::StateDigest(form);
    EXPECT_EQ(alone, headless::Fnv1a64(headless::DescribeState(form).dump()))
        << "the match alone digests as 1.0.0 did";
    form.playerLoop.on = true;
    EXPECT_NE(headless::StateDigest(form), alone);
}

}  // namespace
}  // namespace salvo::test
