#include "replay/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/line_file.h"
#include "platform/pipes.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "recording/recording_format.h"
#include "replay/lockstep_replay.h"
#include "replay/state_digest.h"
#include "replay/state_json.h"
#include "shell/form1.h"

namespace salvo::headless {

using recording::RecordingError;

using Kind = RecordedItem::Kind;

std::string DescribeItem(const RecordedItem& item) {
    switch (item.kind) {
        case Kind::Clock:
            return "a clock reading";
        case Kind::Event:
            return "a notification";
        case Kind::Digest:
            return "a digest";
        case Kind::End:
            return "its end";
        case Kind::Stop:
            return "its stop";
        case Kind::Commands:
            return "commands";
        case Kind::Loop:
            return "a request of the loop";
        case Kind::Camera:
            return "the camera";
        case Kind::Help:
            return "the help";
    }
    return "an item";
}

ReplaySession::ReplaySession(RecordingReader& reader, std::optional<int64_t> stopAt,
                             std::function<int64_t()> pass, std::function<uint64_t()> digest)
    : reader_(reader), stopAt_(stopAt), pass_(std::move(pass)), digest_(std::move(digest)) {}

void ReplaySession::Differ(int64_t pass, std::string what) {
    if (!difference_) difference_ = ReplayDifference{pass, std::move(what)};
}

bool ReplaySession::Expect(Kind kind, const std::string& action) {
    if (Done()) return false;
    const int64_t pass = pass_();
    const RecordedItem* item = Next();
    if (!item) {
        Differ(pass, "the game " + action + " after the recording's end");
        return false;
    }
    const std::string where = " (recording line " + std::to_string(item->line) + ")";
    if (item->pass != pass) {
        // The earlier of the two passes is the first one that went otherwise.
        Differ(std::min(item->pass, pass), "the game " + action + " in pass " +
                                               std::to_string(pass) + ", the recording in pass " +
                                               std::to_string(item->pass) + where);
        return false;
    }
    if (item->kind != kind) {
        Differ(pass,
               "the game " + action + " where the recording has " + DescribeItem(*item) + where);
        return false;
    }
    return true;
}

uint32_t ReplaySession::NextReading() {
    ++readingsSincePump_;
    if (held_ && !Done()) {
        lastReading_ = *held_;
        held_.reset();
        return lastReading_;
    }
    if (!Expect(Kind::Clock, "reads the clock")) return lastReading_;
    const RecordedItem& run = *Next();
    lastReading_ = run.ms;
    if (++usedOfRun_ == run.count) {
        usedOfRun_ = 0;
        reader_.Pop();
    }
    return lastReading_;
}

bool ReplaySession::CompareDigest(int64_t pass) {
    lastDigestPass_ = pass;
    if (!Expect(Kind::Digest, "reaches its digest")) return false;
    const RecordedItem& item = *Next();
    if (digest_() != item.digest) {
        Differ(pass, "the state differs from the recording's digest (recording line " +
                         std::to_string(item.line) + ")");
        return false;
    }
    reader_.Pop();
    ++digestsMatched_;
    if (stopAt_ && pass >= *stopAt_) stopped_ = true;  // nothing further can be compared
    return !stopped_;
}

namespace {

/// What the event pump hands over: all but the clock, the digests, the end and the camera,
/// which the camera step takes.
bool Delivered(Kind kind) {
    return kind == Kind::Event || kind == Kind::Commands || kind == Kind::Loop ||
           kind == Kind::Help;
}

/// Hands one item the pump delivers to the window.
void Deliver(const RecordedItem& item, platform::WindowEvents& sink,
             recording::PlayerActions& actions) {
    switch (item.kind) {
        case Kind::Commands:
            actions.GiveCommands(item.side, item.commands);
            break;
        case Kind::Loop:
            actions.AskLoop(item.loop);
            break;
        case Kind::Help:
            actions.ShowHelp(item.help);
            break;
        default:
            platform::Deliver(sink, item.event);
    }
}

/// The window a recording of version 3 has no actions for: none come.
class NoActions final : public recording::PlayerActions {
  public:
    void GiveCommands(Side, std::span<const Command>) override {}
    void AskLoop(input::LoopRequest) override {}
    void LookAt(int16_t, int16_t) override {}
    void ShowHelp(bool) override {}
};

}  // namespace

void ReplaySession::TakeCamera(recording::PlayerActions& actions) {
    if (Done() || !Next() || Next()->kind != Kind::Camera || Next()->pass != pass_()) return;
    const RecordedItem item = *Next();
    reader_.Pop();
    actions.LookAt(item.x, item.y);
}

void ReplaySession::Pump(platform::WindowEvents& sink, recording::PlayerActions* actions,
                         uint64_t quietUntil) {
    if (Done()) {
        if (!unloadSent_) {
            unloadSent_ = true;
            sink.Unload();
        }
        return;
    }
    static NoActions none;
    recording::PlayerActions& to = actions ? *actions : none;
    const int64_t pass = pass_();
    // A second pump in one pass, with one reading between: no pass of the match runs, and the
    // game waits in one of its idle loops.
    const bool idle = pass == lastPumpPass_ && readingsSincePump_ == 1;
    lastPumpPass_ = pass;
    readingsSincePump_ = 0;
    bool quiet = true;
    if (recording::DigestDue(pass) && pass != lastDigestPass_) {
        quiet = false;
        if (!CompareDigest(pass)) return Pump(sink, actions, quietUntil);
    }
    while (!Done() && Next() && Delivered(Next()->kind)) {
        if (!Expect(Next()->kind, "takes " + DescribeItem(*Next()))) break;
        const RecordedItem item = *Next();
        reader_.Pop();
        quiet = false;
        Deliver(item, sink, to);
    }
    if (Done()) return Pump(sink, actions, quietUntil);
    if (quiet && idle) PassOverIdleReadings(pass, quietUntil);
}

void ReplaySession::PassOverIdleReadings(int64_t pass, uint64_t quietUntil) {
    std::optional<uint32_t> last;
    for (const RecordedItem* item = Next();
         item && item->kind == Kind::Clock && item->pass == pass && item->ms < quietUntil;
         item = Next()) {
        last = item->ms;
        usedOfRun_ = 0;
        reader_.Pop();
    }
    held_ = last;
}

void ReplaySession::Finish() {
    if (stopped_ || viewerStopped_ || !Expect(Kind::End, "ends")) return;
    const RecordedItem& item = *Next();
    if (digest_() != item.digest) {
        Differ(pass_(), "the final state differs from the recording's (recording line " +
                            std::to_string(item.line) + ")");
        return;
    }
    reader_.Pop();
    ++digestsMatched_;
}

void ReplayEventPump::DeliverPending(platform::WindowEvents& sink) {
    uint64_t quietUntil = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;  // beyond any
    for (const platform::Timer* timer : Timers())
        if (timer->Enabled()) quietUntil = std::min<uint64_t>(quietUntil, timer->Due());
    session_.Pump(sink, actions_, quietUntil);
}

namespace {

/// Where a replay of the recording summed up in `summary` must stop, if anywhere before the
/// end: a recording without an end line is compared up to its last digest; `maxPasses`, if
/// any, moves that to the last digest it allows.
std::optional<int64_t> StopPass(const recording::RecordingSummary& summary,
                                std::optional<int64_t> maxPasses) {
    std::optional<int64_t> stop;
    if (!summary.last || summary.last->kind != Kind::End) stop = summary.lastDigestPass;
    if (maxPasses) {
        const int64_t allowed =
            std::max<int64_t>(0, *maxPasses) / recording::kDigestEvery * recording::kDigestEvery;
        if (summary.lastDigestPass > allowed) stop = std::min(stop.value_or(allowed), allowed);
    }
    return stop;
}

/// As the program runs it: load, the first paint, then the event pump until the window goes.
/// The recording in `in` is read through once to check it, then again as the game asks for
/// it. `prepare` (if any) sees the game once it is made, before it loads.
ReplayOutcome Play(std::istream& in, const std::filesystem::path& assets,
                   const ReplayPlatform& platform, std::optional<int64_t> maxPasses,
                   const std::function<void(const Form1&)>& prepare,
                   const std::function<void(const Form1&)>& observe) {
    ReplayOutcome outcome;
    const std::istream::pos_type start = in.tellg();
    outcome.summary = recording::SummarizeRecording(in);
    const bool network = outcome.summary.versus.has_value();
    outcome.stoppedAt = network ? NetworkStopPass(outcome.summary, maxPasses)
                                : StopPass(outcome.summary, maxPasses);
    if (outcome.stoppedAt && *outcome.stoppedAt < 0) return outcome;  // no digest to compare
    in.clear();
    in.seekg(start);
    if (!in) throw RecordingError("the recording cannot be read a second time");
    RecordingReader reader(in);
    if (network) {
        ReplayNetworkMatch(reader, assets, platform, outcome.stoppedAt, prepare, observe, outcome);
        return outcome;
    }

    const Form1* view = nullptr;
    const auto pass = [&] { return view->PassNumber(); };
    const int version = reader.Version();
    ReplaySession session(reader, outcome.stoppedAt, pass,
                          [&] { return DigestOfVersion(*view, version); });
    ReplayClock clock(session, platform.gate, pass);
    ReplayEventPump pump(clock, session);
    platform::Random random(reader.Seed());
    Form1 form({platform.display, pump, clock, random, platform.sound, platform.music}, assets);
    view = &form;
    // A recording of the game with the player's loop plays with it; 1.0.0's, without.
    form.playerLoop.on = version >= recording::kLoopVersion;
    if (version >= recording::kCommandsVersion) {
        // The player's actions instead of the notifications that made them; the camera where
        // the player looked.
        pump.DeliverActionsTo(form);
        form.recordedCamera = [&session, &form] { session.TakeCamera(form); };
    }
    if (reader.MatchSeconds() != recording::kMatchSecondsMax)
        form.SetMatchSeconds(reader.MatchSeconds());
    form.playerLoop.pausedChanged = platform.matchPaused;
    if (prepare) prepare(form);
    form.Load();
    form.Paint();
    while (!form.Unloaded()) {
        pump.WaitForEvents();
        pump.DoEvents();
    }
    session.Finish();
    if (observe) observe(form);
    outcome.difference = session.Difference();
    outcome.passes = form.PassNumber() + 1;
    outcome.digests = session.DigestsMatched();
    outcome.stoppedAt = session.StoppedAt();
    outcome.viewerStopped = session.ViewerStopped();
    return outcome;
}

}  // namespace

ReplayOutcome ReplayMatch(std::istream& in, const std::filesystem::path& assets,
                          const std::function<void(const Form1&)>& observe,
                          std::optional<int64_t> maxPasses, const FrameObserver& seeFrame) {
    platform::MemoryDisplay display;  // the time comes from the recording, not from the flips
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    const auto watchFlips = [&](const Form1& form) {
        if (!observe && !seeFrame) return;
        display.SetFlipObserver([&](const platform::Surface& frame) {
            if (seeFrame) seeFrame(form, frame);
            if (observe && form.PassNumber() >= 0) observe(form);
        });
    };
    return Play(in, assets, {display, sound, music, {}}, maxPasses, watchFlips, observe);
}

ReplayOutcome ReplayMatchOn(std::istream& in, const std::filesystem::path& assets,
                            const ReplayPlatform& platform,
                            const std::function<void(const Form1&)>& observe) {
    return Play(in, assets, platform, std::nullopt, {}, observe);
}

std::string DescribeOutcome(const ReplayOutcome& outcome) {
    if (outcome.difference) {
        const ReplayDifference& d = *outcome.difference;
        return "the replay differs from the recording at pass " +
               (d.pass < 0 ? std::string("title") : std::to_string(d.pass)) + ": " + d.what;
    }
    const std::string digests = std::to_string(outcome.digests) +
                                (outcome.digests == 1 ? " digest" : " digests") + " equal";
    if (outcome.viewerStopped)
        return "replay stopped at pass " + std::to_string(outcome.passes - 1) + ": " + digests;
    if (outcome.stoppedAt) {
        const int64_t pass = std::max<int64_t>(*outcome.stoppedAt, 0);
        const int64_t replayed = outcome.afterStep ? outcome.passes : pass;
        return "the recording stops " + std::string(*outcome.stoppedAt < 0 ? "before" : "at") +
               " pass " + std::to_string(pass) + ": " + std::to_string(replayed) +
               " passes replayed, " + digests;
    }
    return "replay matched: " + std::to_string(outcome.passes) + " passes, " + digests;
}

bool WriteOutcome(std::ostream& out, std::ostream& err, std::string_view program,
                  const std::string& line) {
    errno = 0;
    out << line << '\n' << std::flush;
    if (out) return true;
    const int error = errno;
    err << program << ": cannot write on the standard output"
        << (error ? ": " + platform::SystemReason(error) : std::string())
        << "; the outcome: " << line << '\n';
    return false;
}

namespace {

/// A replay reads its recording twice, which a pipe cannot give: `file` is read through into a
/// temporary file, and `in` opened on that; the file is gone once `in` closes. Returns the
/// reason when that cannot be done.
std::optional<std::string> ReadFromACopy(const std::filesystem::path& file, std::ifstream& in) {
    std::string copy = (std::filesystem::temp_directory_path() / "salvo-replay-XXXXXX").string();
    const int fd = mkstemp(copy.data());  // a new file of our own, whatever else lies there
    if (fd < 0) return "cannot copy it from the pipe: " + platform::SystemReason(errno);
    close(fd);
    std::ofstream out(copy, std::ios::binary);
    std::optional<std::string> reason = platform::ReadThrough(file, [&out](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(out);
    });
    out.close();
    if (!reason && out) in.open(copy, std::ios::binary);
    std::error_code ec;
    std::filesystem::remove(copy, ec);  // the open copy stays readable
    if (reason) return reason;
    if (!out || !in) return "cannot copy it from the pipe into " + copy;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> OpenToRead(const std::filesystem::path& file, std::ifstream& in) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return "it is a folder";
    errno = 0;
    in.open(file, std::ios::binary);
    if (in) return std::nullopt;
    const int error = errno;
    return error ? std::generic_category().message(error) : std::string("it cannot be opened");
}

std::optional<std::string> OpenRecording(const std::filesystem::path& file, std::ifstream& in) {
    // A pipe is never opened as a file: that would wait for its writer for ever.
    if (!platform::IsPipe(file)) {
        if (std::optional<std::string> reason = OpenToRead(file, in)) return reason;
        if (in.tellg() >= 0) return std::nullopt;
        in.close();  // a terminal, or the like: read once, as a pipe is
    }
    return ReadFromACopy(file, in);
}

}  // namespace salvo::headless
