/*
 * Plays a recording through the game by standing in for its clock and event pump. Both draw on one
 * cursor over the recorded items, and what the game asks for must be the next item and belong to
 * its current pass. The first mismatch is noted, and the next pump closes the window, which ends
 * the game loop. The recording's end is checked once the game is unloaded. The command-line entry
 * adds the trace, state and picture files and turns the outcome into an exit status.
 */
#include "headless/replay.h"

#include <algorithm>
#include <fstream>

#include "headless/png_frames.h"
#include "headless/state_digest.h"
#include "headless/state_json.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "recording/recording_format.h"
#include "shell/form1.h"

namespace salvo::headless {

using recording::ReadRecording;
using recording::RecordingError;

using Kind = RecordedItem::Kind;

namespace {

std::string Describe(const RecordedItem& item) {
    switch (item.kind) {
        case Kind::Clock:
            return "a clock reading";
        case Kind::Event:
            return "a notification";
        case Kind::Digest:
            return "a digest";
        case Kind::End:
            return "its end";
    }
    return "an item";
}

}  // namespace

ReplaySession::ReplaySession(const Recording& recording, std::function<int64_t()> pass,
                             std::function<uint64_t()> digest)
    : recording_(recording), pass_(std::move(pass)), digest_(std::move(digest)) {}

// Looks without consuming; null once every item is used up.
const RecordedItem* ReplaySession::Next() const {
    return next_ < recording_.items.size() ? &recording_.items[next_] : nullptr;
}

// Later differences are dropped: once the game has gone another way, they may only follow from the
// first.
void ReplaySession::Differ(int64_t pass, std::string what) {
    if (!difference_) difference_ = ReplayDifference{pass, std::move(what)};
}

// Does not move the cursor. After true, items[next_] is valid and the caller must step past it;
// after false a difference is set, and from then on every call fails at once.
bool ReplaySession::Expect(Kind kind, const std::string& action) {
    if (difference_) return false;
    const int64_t pass = pass_();
    const RecordedItem* item = Next();
    if (!item) {
        Differ(pass, "the game " + action + " after the recording's end");
        return false;
    }
    const std::string where = " (recording line " + std::to_string(item->line) + ")";
    // With the game in pass 120 and the item recorded in pass 118, the difference is reported at
    // 118.
    if (item->pass != pass) {
        // The earlier of the two passes is the first one that went otherwise.
        Differ(std::min(item->pass, pass), "the game " + action + " in pass " +
                                               std::to_string(pass) + ", the recording in pass " +
                                               std::to_string(item->pass) + where);
        return false;
    }
    if (item->kind != kind) {
        Differ(pass, "the game " + action + " where the recording has " + Describe(*item) + where);
        return false;
    }
    return true;
}

// Equal readings in a row are one item with a count: a run of 3 is handed out three times before
// the cursor moves on. After a difference the last reading is repeated, 0 if there was none, so
// the game can carry on until its next pump.
uint32_t ReplaySession::NextReading() {
    if (!Expect(Kind::Clock, "reads the clock")) return lastReading_;
    const RecordedItem& run = recording_.items[next_];
    lastReading_ = run.ms;
    if (++usedOfRun_ == run.count) {
        usedOfRun_ = 0;
        ++next_;
    }
    return lastReading_;
}

void ReplaySession::Pump(platform::WindowEvents& sink) {
    if (difference_ || stopped_) {
        // The window is closed once, however many pumps follow.
        if (!unloadSent_) {
            unloadSent_ = true;
            sink.Unload();
        }
        return;
    }
    const int64_t pass = pass_();
    // A pass can pump more than once, but its digest is compared only at the first pump. It comes
    // before the notifications, which could change the state. Pass -1, the title, counts as
    // already done from the start.
    if (recording::DigestDue(pass) && pass != lastDigestPass_) {
        lastDigestPass_ = pass;
        // A failed Expect has set the difference, so this second call goes straight to closing the
        // window.
        if (!Expect(Kind::Digest, "reaches its digest")) return Pump(sink);
        const RecordedItem& item = recording_.items[next_++];
        if (digest_() != item.digest) {
            Differ(pass, "the state differs from the recording's digest (recording line " +
                             std::to_string(item.line) + ")");
            return Pump(sink);
        }
        ++digestsMatched_;
    }
    // The next item is looked up afresh each time, because handling a notification may read the
    // clock and so move the cursor or find a difference. Any other kind of item ends this pump's
    // share.
    while (!difference_ && Next() && Next()->kind == Kind::Event) {
        if (!Expect(Kind::Event, "takes a notification")) break;
        // The cursor moves before delivery, so that a clock reading taken while the game handles
        // the notification meets the item after it.
        const platform::Notification event = recording_.items[next_++].event;
        platform::Deliver(sink, event);
    }
    // A difference found during delivery closes the window in this same pump.
    if (difference_) Pump(sink);
}

// Items left over, even a half-used run of readings, count as a difference, since the next item
// must be the end and lie in the current pass. The final digest is added to those matched.
void ReplaySession::Finish() {
    if (stopped_ && !difference_) return;
    if (!Expect(Kind::End, "ends")) return;
    const RecordedItem& item = recording_.items[next_++];
    if (digest_() != item.digest) {
        Differ(pass_(), "the final state differs from the recording's (recording line " +
                            std::to_string(item.line) + ")");
        return;
    }
    ++digestsMatched_;
}

namespace {

/// As the program runs it: load, the first paint, then the event pump until the window goes.
/// `prepare` (if any) sees the game once it is made, before it loads.
ReplayOutcome Play(const Recording& recording, const std::filesystem::path& assets,
                   const ReplayPlatform& platform, const std::function<void(const Form1&)>& prepare,
                   const std::function<void(const Form1&)>& observe) {
    // The session, clock and pump must exist before the game that takes them, yet they ask it for
    // its pass and state. They reach it through this pointer, so none of them may be used until it
    // is set below.
    const Form1* view = nullptr;
    const auto pass = [&] { return view->PassNumber(); };
    ReplaySession session(recording, pass, [&] { return StateDigest(*view); });
    ReplayClock clock(session, platform.gate, pass);
    ReplayEventPump pump(clock, session);
    platform::Random random(recording.seed);
    Form1 form({platform.display, pump, clock, random, platform.sound, platform.music}, assets);
    view = &form;
    // A recording of the game with the player's loop plays with it; 1.0.0's, without.
    form.playerLoop.on = recording.version >= recording::kLoopVersion;
    if (recording.matchSeconds != recording::kMatchSecondsMax)
        form.SetMatchSeconds(recording.matchSeconds);
    form.playerLoop.pausedChanged = platform.matchPaused;
    // Before loading, so that a flip observer set here is in place for the title's frames.
    if (prepare) prepare(form);
    form.Load();
    form.Paint();
    while (!form.Unloaded()) {
        pump.WaitForEvents();
        pump.DoEvents();
    }
    // Needs the game still alive, as it asks for its pass and digest once more.
    session.Finish();
    if (observe) observe(form);
    // Passes count from 0, so a last pass of 2347 makes 2348 passes; a game that ended on the
    // title at -1 makes none.
    return {session.Difference(), form.PassNumber() + 1, session.DigestsMatched(),
            session.Stopped()};
}

}  // namespace

ReplayOutcome ReplayMatch(const Recording& recording, const std::filesystem::path& assets,
                          const std::function<void(const Form1&)>& observe,
                          const FrameObserver& seeFrame) {
    platform::MemoryDisplay display;  // the time comes from the recording, not from the flips
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    const auto watchFlips = [&](const Form1& form) {
        if (!observe && !seeFrame) return;
        // The observer refers to the game inside Play, so the display must not flip after Play
        // returns.
        display.SetFlipObserver([&](const platform::Surface& frame) {
            if (seeFrame) seeFrame(form, frame);
            // Title frames go to seeFrame alone.
            if (observe && form.PassNumber() >= 0) observe(form);
        });
    };
    return Play(recording, assets, {display, sound, music, {}}, watchFlips, observe);
}

ReplayOutcome ReplayMatchOn(const Recording& recording, const std::filesystem::path& assets,
                            const ReplayPlatform& platform,
                            const std::function<void(const Form1&)>& observe) {
    return Play(recording, assets, platform, {}, observe);
}

std::string DescribeOutcome(const ReplayOutcome& outcome) {
    // A difference takes precedence over a stop by the viewer.
    if (outcome.difference) {
        const ReplayDifference& d = *outcome.difference;
        return "the replay differs from the recording at pass " +
               (d.pass < 0 ? std::string("title") : std::to_string(d.pass)) + ": " + d.what;
    }
    const std::string digests = std::to_string(outcome.digests) + " digests equal";
    if (outcome.stopped)
        return "replay stopped at pass " + std::to_string(outcome.passes - 1) + ": " + digests;
    return "replay matched: " + std::to_string(outcome.passes) + " passes, " + digests;
}

}  // namespace salvo::headless

namespace salvo::headless {

// Status 2 means the recording could not be read; status 1 covers a failed write, an exception
// during the replay and a difference.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err) {
    std::ifstream in(*options.replay);
    if (!in) {
        err << "salvo-headless: cannot read the recording " << options.replay->string() << '\n';
        return 2;
    }
    Recording recording;
    try {
        recording = ReadRecording(in);
    } catch (const RecordingError& e) {
        err << "salvo-headless: " << options.replay->string() << ": " << e.what() << '\n';
        return 2;
    }
    std::ofstream trace;
    if (options.trace) {
        // Opened before the replay, so a bad path is reported without playing the match first.
        trace.open(*options.trace);
        if (!trace) {
            err << "salvo-headless: cannot write " << options.trace->string() << '\n';
            return 1;
        }
    }
    ReplayOutcome outcome;
    nlohmann::json finalState;
    PngFrames pngs(options.pngs);
    try {
        outcome = ReplayMatch(
            recording, options.assets,
            [&](const Form1& form) {
                // The same callback serves both uses: during the match it writes a trace line on
                // every traceEvery-th pass, and after the end it keeps the final state.
                if (form.Unloaded())
                    finalState = DescribeState(form);
                else if (trace.is_open() && form.PassNumber() % options.traceEvery == 0)
                    trace << DescribeState(form).dump() << '\n';
            },
            [&](const Form1& form, const platform::Surface& frame) {
                pngs.See(form.PassNumber(), frame);
            });
        // Picture errors wait until the match is over, then take the common error path, ahead of
        // any difference. The state is written even when the replay differs.
        if (!pngs.Failure().empty()) throw std::runtime_error(pngs.Failure());
        if (options.state) {
            std::ofstream state(*options.state);
            state << finalState.dump(2) << '\n';
            if (!state) throw std::runtime_error("cannot write " + options.state->string());
        }
    } catch (const std::exception& e) {
        err << "salvo-headless: " << e.what() << '\n';
        return 1;
    }
    if (outcome.difference) {
        err << "salvo-headless: " << DescribeOutcome(outcome) << '\n';
        return 1;
    }
    out << DescribeOutcome(outcome) << '\n';
    return 0;
}

}  // namespace salvo::headless
