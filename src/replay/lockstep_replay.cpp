/*
 * Replays a recorded network match pass by pass and reports where the game first departs from it.
 * The window loop pumps events; the first pump begins the match, after which the game asks
 * NextPass for each pass's commands and reports back through Stepped and Ended. These share one
 * reader position, so each has to take its own lines before the next call looks for its own. A
 * difference, a stop or the recorded end makes Over() true, and the pump then closes the window.
 */
#include "replay/lockstep_replay.h"

#include <algorithm>
#include <utility>

#include "net/protocol.h"
#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/random.h"
#include "replay/state_digest.h"
#include "shell/form1.h"

namespace salvo::headless {

using Kind = recording::RecordedItem::Kind;

RecordedPasses::RecordedPasses(recording::RecordingReader& reader, net::PassClock& clock,
                               std::function<uint64_t()> digest, std::optional<int64_t> stopAfter,
                               ReadingGate gate)
    : reader_(reader),
      clock_(clock),
      digest_(std::move(digest)),
      stopAfter_(stopAfter),
      gate_(std::move(gate)) {}

void RecordedPasses::Differ(int64_t pass, std::string what) {
    // Only the first difference is kept, since later ones may merely follow from it.
    if (!difference_) difference_ = ReplayDifference{pass, std::move(what)};
}

void RecordedPasses::DifferFromNext(int64_t pass, const std::string& action) {
    const RecordedItem* item = reader_.Peek();
    if (!item) {
        Differ(pass, "the game " + action + " in pass " + std::to_string(pass) +
                         " after the recording's end");
        return;
    }
    // The earlier of the two passes is the first one that went otherwise.
    Differ(std::min(item->pass, pass), "the game " + action + " in pass " + std::to_string(pass) +
                                           " where the recording has " + DescribeItem(*item) +
                                           " in pass " + std::to_string(item->pass) +
                                           " (recording line " + std::to_string(item->line) + ")");
}

// The order matters: the checks and the gate come before any command is taken or the clock moves,
// so a refused pass leaves next_ alone and LastPass() still names the last pass handed over.
std::optional<LockstepPass> RecordedPasses::NextPass() {
    if (Over()) return std::nullopt;
    const int64_t pass = next_;
    // A stopAfter of -1 refuses pass 0 already, so nothing is stepped.
    if (stopAfter_ && pass > *stopAfter_) {
        stopped_ = true;
        return std::nullopt;
    }
    // Whatever the recording holds of an earlier pass, the game should have met there.
    const RecordedItem* item = reader_.Peek();
    // A leftover line of an earlier pass shows up here: an end line of pass 130 still waiting when
    // pass 131 is asked for means the game played on too long.
    if (!item || item->pass < pass) {
        DifferFromNext(pass, "steps on");
        return std::nullopt;
    }
    // The gate gets the reading worked out from the pass number, because clock_ still stands at
    // the pass before.
    if (gate_ && !gate_(net::PassClock::PassReading(pass), pass)) {
        viewerStopped_ = true;
        return std::nullopt;
    }
    LockstepPass next{pass, {}, {}};
    // Lines of one side are appended in file order. The loop halts at a digest or end line of the
    // same pass, which is left for Stepped or Ended.
    for (; item && item->pass == pass && item->kind == Kind::Commands; item = reader_.Peek()) {
        std::vector<Command>& to = item->side == Side::Player ? next.blue : next.red;
        to.insert(to.end(), item->commands.begin(), item->commands.end());
        reader_.Pop();
    }
    // Set before the pass is returned, so that the game steps it at that pass's time.
    clock_.AtPass(pass);
    ++next_;
    return next;
}

void RecordedPasses::Stepped(int64_t pass) {
    if (Over() || !net::IsDigestPass(pass)) return;
    const RecordedItem* item = reader_.Peek();
    // A match that broke off here, or soon after, may have no digest of this pass: the games'
    // differed, or one of them left before sending it.
    if (item && item->kind == Kind::Stop) return;
    // Commands still waiting, or a digest of another pass, count as a difference too.
    if (!item || item->kind != Kind::Digest || item->pass != pass) {
        DifferFromNext(pass, "reaches its digest");
        return;
    }
    if (digest_() != item->digest) {
        Differ(pass, "the state differs from the recording's digest (recording line " +
                         std::to_string(item->line) + ")");
        return;
    }
    reader_.Pop();
    ++digestsMatched_;
}

void RecordedPasses::Ended(int64_t pass) {
    if (Over()) return;
    const RecordedItem* item = reader_.Peek();
    // A digest line of this same pass must already have been taken by Stepped, or the end line
    // would not be next.
    if (!item || item->kind != Kind::End || item->pass != pass) {
        DifferFromNext(pass, "ends");
        return;
    }
    if (digest_() != item->digest) {
        Differ(pass, "the final state differs from the recording's (recording line " +
                         std::to_string(item->line) + ")");
        return;
    }
    reader_.Pop();
    ++digestsMatched_;
    ended_ = true;
}

std::optional<int64_t> NetworkStopPass(const recording::RecordingSummary& summary,
                                       std::optional<int64_t> maxPasses) {
    // No value means the replay runs to the end line.
    std::optional<int64_t> stop;
    if (!summary.last)
        stop = summary.lastDigestPass;  // it breaks off: what follows its last digest may not
    else if (summary.last->kind == Kind::Stop)
        stop = summary.last->pass;
    if (maxPasses) {
        // Rounds down to a digest pass, so the replay stops on a checked state: with a digest
        // every 60 passes, 150 gives 120. A negative limit counts as 0.
        const int64_t allowed =
            std::max<int64_t>(0, *maxPasses) / net::kDigestEvery * net::kDigestEvery;
        // The limit applies only if a digest lies beyond it, and never moves a stop later: a stop
        // at 90 stays 90 when 120 is allowed.
        if (summary.lastDigestPass > allowed) stop = std::min(stop.value_or(allowed), allowed);
    }
    return stop;
}

namespace {

/// No notifications come: nobody plays. Its first pump, on the title, begins the match as the
/// game's own did; once the recorded passes are over it closes the window.
class NetworkReplayPump final : public platform::EventPump {
  public:
    NetworkReplayPump(const platform::Clock& clock, const RecordedPasses& passes,
                      std::function<void()> begin)
        : EventPump(clock), passes_(passes), begin_(std::move(begin)) {}
    void WaitForEvents() override {}

  protected:
    void DeliverPending(platform::WindowEvents& sink) override {
        // The flag is set before begin_ runs, so a pump made from within it could not begin the
        // match twice.
        if (!begun_) {
            begun_ = true;
            begin_();
        } else if (passes_.Over() && !unloadSent_) {
            unloadSent_ = true;
            sink.Unload();
        }
    }

  private:
    const RecordedPasses& passes_;
    std::function<void()> begin_;
    bool begun_ = false;
    bool unloadSent_ = false;
};

}  // namespace

void ReplayNetworkMatch(recording::RecordingReader& reader, const std::filesystem::path& assets,
                        const ReplayPlatform& platform, std::optional<int64_t> stopAfter,
                        const std::function<void(const Form1&)>& prepare,
                        const std::function<void(const Form1&)>& observe, ReplayOutcome& outcome) {
    const platform::ManualClock beforeTheMatch;  // read only on the title, before it begins
    net::PassClock clock(beforeTheMatch);
    // The lambdas below capture these pointers by reference, because the pump must exist before
    // the form that takes it. Both must be set before the first pump or digest.
    const Form1* view = nullptr;
    RecordedPasses passes(
        reader, clock, [&] { return MatchDigest(view->match); }, stopAfter, platform.gate);
    Form1* game = nullptr;
    const Side side = reader.VersusView().value_or(Side::Player);
    NetworkReplayPump pump(clock, passes, [&] {
        clock.BeginMatch();
        game->BeginLockstepMatch(passes, reader.Seed(), reader.MatchSeconds(), side);
    });
    platform::Random random(reader.Seed());
    Form1 form({platform.display, pump, clock, random, platform.sound, platform.music}, assets);
    view = game = &form;
    form.playerLoop.on = true;
    form.playerLoop.pausedChanged = platform.matchPaused;
    if (prepare) prepare(form);
    form.Load();
    form.Paint();
    while (!form.Unloaded()) {
        // A frame loop that has returned while passes are due would never ask for them.
        if (form.LoopFinished() && !passes.Over())
            passes.Differ(passes.LastPass(), "the game stops stepping after pass " +
                                                 std::to_string(passes.LastPass()));
        pump.WaitForEvents();
        pump.DoEvents();
    }
    if (observe) observe(form);
    outcome.difference = passes.Difference();
    // Passes count from 0, so a last pass of 59 makes 60; none handed over gives -1 + 1 = 0.
    outcome.passes = passes.LastPass() + 1;
    outcome.digests = passes.DigestsMatched();
    outcome.stoppedAt = passes.Stopped() ? std::optional<int64_t>(passes.LastPass()) : std::nullopt;
    outcome.viewerStopped = passes.ViewerStopped();
    outcome.afterStep = true;
}

}  // namespace salvo::headless
