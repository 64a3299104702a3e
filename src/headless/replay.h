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

#include "headless/runner.h"
#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/pictures/surface.h"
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
    void Finish();

    const std::optional<ReplayDifference>& Difference() const { return difference_; }
    size_t DigestsMatched() const { return digestsMatched_; }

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
    std::optional<ReplayDifference> difference_;
};

class ReplayClock final : public platform::Clock {
  public:
    explicit ReplayClock(ReplaySession& session) : session_(session) {}
    uint32_t TickCount() const override { return session_.NextReading(); }

  private:
    ReplaySession& session_;
};

class ReplayEventPump final : public platform::EventPump {
  public:
    ReplayEventPump(const ReplayClock& clock, ReplaySession& session)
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
    int64_t passes = 0;  ///< passes of the match played
    size_t digests = 0;  ///< digests compared and found equal, the final one included
};

/// Sees each frame the game flips, the title's included, with the game that drew it.
using FrameObserver = std::function<void(const Form1&, const platform::Surface&)>;

/// Plays `recording` with the program folder `assets`. `observe` (if any) sees the game after
/// every flip of the match and once more when it has ended; `seeFrame` (if any) sees every
/// frame before that.
ReplayOutcome ReplayMatch(const Recording& recording, const std::filesystem::path& assets,
                          const std::function<void(const Form1&)>& observe = {},
                          const FrameObserver& seeFrame = {});

/// salvo-headless --replay: reads the recording (a damaged one is refused with status 2, the
/// line named), replays it, saving the frames --png asks for, and ends with status 0 and one
/// line on `out` when every digest matched, or status 1 naming the first pass that differs.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace salvo::headless
