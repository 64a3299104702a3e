// Playing a recorded match again on the headless platform: the recorded clock readings and
// notifications go to the game in the order it met them, and its state is compared with every
// digest of the recording.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "headless/runner.h"
#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/pictures/surface.h"
#include "platform/screen/display.h"
#include "platform/sound/music_device.h"
#include "platform/sound/sound_device.h"
#include "recording/recording_reader.h"

namespace salvo {
class Form1;
}

namespace salvo::headless {

using recording::RecordedItem;
using recording::Recording;

/// Where a replay first went another way than the recording.
struct ReplayDifference {
    int64_t pass = -1;  ///< -1 for the title screen
    std::string what;
};

/// Hands out the recording, item by item, and notes the first difference.
class ReplaySession {
  public:
    /// `pass` tells the pass the game is in; `digest` sums up its state.
    ReplaySession(const Recording& recording, std::function<int64_t()> pass,
                  std::function<uint64_t()> digest);

    /// The clock: the next recorded reading. Once the replay differs, the last one again.
    uint32_t NextReading();
    /// The event pump: compares the digest due at this pass, then delivers this pump's
    /// notifications. Once the replay differs, it closes the window, which ends the game.
    void Pump(platform::WindowEvents& sink);
    /// After the game has ended: the game must end where the recording does, in the same state.
    /// A replay stopped by its viewer ends where it stopped, with nothing more to compare.
    void Finish();
    /// The viewer stops watching: the next event pump closes the window.
    void Stop() { stopped_ = true; }

    const std::optional<ReplayDifference>& Difference() const { return difference_; }
    size_t DigestsMatched() const { return digestsMatched_; }
    bool Stopped() const { return stopped_; }

  private:
    const RecordedItem* Next() const;
    /// True when the next item is of `kind` and recorded in the current pass; otherwise notes
    /// the difference, with `action` saying what the game did instead.
    bool Expect(RecordedItem::Kind kind, const std::string& action);
    void Differ(int64_t pass, std::string what);

    const Recording& recording_;
    std::function<int64_t()> pass_;
    std::function<uint64_t()> digest_;
    size_t next_ = 0;         ///< the next item
    uint32_t usedOfRun_ = 0;  ///< readings of the next item's run already handed out
    uint32_t lastReading_ = 0;
    int64_t lastDigestPass_ = -1;
    size_t digestsMatched_ = 0;
    bool unloadSent_ = false;
    bool stopped_ = false;
    std::optional<ReplayDifference> difference_;
};

/// Sees every recorded clock reading, with the pass the game is in, before the game gets it: a
/// replay watched in the window keeps the recording's pace there. False stops the replay.
using ReadingGate = std::function<bool(uint32_t reading, int64_t pass)>;

class ReplayClock final : public platform::Clock {
  public:
    /// `gate` may be empty: the readings go at once. `pass` tells the pass the game is in.
    ReplayClock(ReplaySession& session, ReadingGate gate = {}, std::function<int64_t()> pass = {})
        : session_(session), gate_(std::move(gate)), pass_(std::move(pass)) {}
    uint32_t TickCount() const override {
        const uint32_t reading = session_.NextReading();
        if (gate_ && !gate_(reading, pass_ ? pass_() : -1)) session_.Stop();
        return reading;
    }

  private:
    ReplaySession& session_;
    ReadingGate gate_;
    std::function<int64_t()> pass_;
};

class ReplayEventPump final : public platform::EventPump {
  public:
    ReplayEventPump(const platform::Clock& clock, ReplaySession& session)
        : EventPump(clock), session_(session) {}
    /// The recorded readings hold the time that passed; nothing to wait for.
    void WaitForEvents() override {}

  protected:
    void DeliverPending(platform::WindowEvents& sink) override { session_.Pump(sink); }

  private:
    ReplaySession& session_;
};

/// What a replay came to.
struct ReplayOutcome {
    std::optional<ReplayDifference> difference;
    int64_t passes = 0;    ///< passes of the match played
    size_t digests = 0;    ///< digests compared and found equal, the final one included
    bool stopped = false;  ///< its viewer stopped it before the recording's end
};

/// The one line that says what a replay came to, as salvo-headless and the window print it:
/// "replay matched: 2348 passes, 41 digests equal", "the replay differs from the recording at
/// pass 120: ...", "replay stopped at pass 300: 5 digests equal".
std::string DescribeOutcome(const ReplayOutcome& outcome);

/// What a replay runs on besides the recording.
struct ReplayPlatform {
    platform::Display& display;
    platform::SoundDevice& sound;
    platform::MusicDevice& music;
    ReadingGate gate;  ///< none: every reading goes at once
    /// Told when the replayed match starts or stops standing (its sound effects stop with it).
    std::function<void(bool paused)> matchPaused = {};
};

/// Sees each frame the game flips, the title's included, with the game that drew it.
using FrameObserver = std::function<void(const Form1&, const platform::Surface&)>;

/// Plays `recording` with the program folder `assets`. `observe` (if any) sees the game after
/// every flip of the match and once more when it has ended; `seeFrame` (if any) sees every
/// frame before that.
ReplayOutcome ReplayMatch(const Recording& recording, const std::filesystem::path& assets,
                          const std::function<void(const Form1&)>& observe = {},
                          const FrameObserver& seeFrame = {});
/// The same on `platform`: `observe` (if any) sees the game once it has ended.
ReplayOutcome ReplayMatchOn(const Recording& recording, const std::filesystem::path& assets,
                            const ReplayPlatform& platform,
                            const std::function<void(const Form1&)>& observe = {});

/// salvo-headless --replay: reads the recording (a damaged one is refused with status 2, the
/// line named), replays it, saving the frames --png asks for, and ends with status 0 and one
/// line on `out` when every digest matched, or status 1 naming the first pass that differs.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace salvo::headless
