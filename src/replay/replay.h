// Playing a recorded match again on the headless platform: the recorded clock readings and
// notifications go to the game in the order it met them, and its state is compared with every
// digest of the recording.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/pictures/surface.h"
#include "platform/screen/display.h"
#include "platform/sound/music_device.h"
#include "platform/sound/sound_device.h"
#include "recording/player_actions.h"
#include "recording/recording_reader.h"

namespace salvo {
class Form1;
}

namespace salvo::headless {

using recording::RecordedItem;
using recording::RecordingReader;

/// What a recorded item is, in a replay's words: "a digest", "its end", "commands", ...
std::string DescribeItem(const RecordedItem& item);

/// Where a replay first went another way than the recording.
struct ReplayDifference {
    int64_t pass = -1;  ///< -1 for the title screen
    std::string what;
};

/// Hands out the recording, item by item as the reader reads it, and notes the first
/// difference.
class ReplaySession {
  public:
    /// `pass` tells the pass the game is in; `digest` sums up its state. `stopAt`: for a
    /// recording without an end line, the pass of its last digest: once that one is equal the
    /// window is closed, which ends the game.
    ReplaySession(RecordingReader& reader, std::optional<int64_t> stopAt,
                  std::function<int64_t()> pass, std::function<uint64_t()> digest);

    /// The clock: the next recorded reading. Once the replay differs or has stopped, the last
    /// one again.
    uint32_t NextReading();
    /// The event pump: compares the digest due at this pass, then delivers this pump's
    /// notifications. Once the replay differs or has stopped, it closes the window. The game's
    /// idle loops (the title screen, the wait before the match and after it) read the clock
    /// once a pump: readings there that fire no timer (all below `quietUntil`, the earliest
    /// timer's due time) change nothing, and are passed over at once, however many.
    /// From version 3 on, the player's actions go to `actions` there, in the file's order
    /// with the window's notifications.
    void Pump(platform::WindowEvents& sink, recording::PlayerActions* actions, uint64_t quietUntil);
    /// The camera step of a recording of version 3: where the player looked from this pass on,
    /// when the recording says it moved here, goes to `actions`.
    void TakeCamera(recording::PlayerActions& actions);
    /// After the game has ended: the game must end where the recording does, in the same state.
    /// A replay stopped by its viewer ends where it stopped, with nothing more to compare.
    void Finish();
    /// The viewer stops watching: the next event pump closes the window.
    void Stop() { viewerStopped_ = true; }

    const std::optional<ReplayDifference>& Difference() const { return difference_; }
    size_t DigestsMatched() const { return digestsMatched_; }
    /// The pass whose digest closed the game, for a recording without an end line.
    std::optional<int64_t> StoppedAt() const { return stopped_ ? stopAt_ : std::nullopt; }
    bool ViewerStopped() const { return viewerStopped_; }

  private:
    const RecordedItem* Next() { return reader_.Peek(); }
    bool Done() const { return difference_ || stopped_ || viewerStopped_; }
    /// True when the next item is of `kind` and recorded in the current pass; otherwise notes
    /// the difference, with `action` saying what the game did instead.
    bool Expect(RecordedItem::Kind kind, const std::string& action);
    void Differ(int64_t pass, std::string what);
    /// Compares the digest due in `pass`; false when the replay ends there.
    bool CompareDigest(int64_t pass);
    /// Takes the readings of `pass` below `quietUntil` that follow; the last of them is held
    /// for the reading that follows this pump.
    void PassOverIdleReadings(int64_t pass, uint64_t quietUntil);

    RecordingReader& reader_;
    std::optional<int64_t> stopAt_;
    std::function<int64_t()> pass_;
    std::function<uint64_t()> digest_;
    uint32_t usedOfRun_ = 0;  ///< readings of the next item's run already handed out
    uint32_t lastReading_ = 0;
    std::optional<uint32_t> held_;  ///< the next reading, taken from the file already
    int64_t lastDigestPass_ = -1;
    int64_t lastPumpPass_ = std::numeric_limits<int64_t>::min();
    size_t readingsSincePump_ = 0;
    size_t digestsMatched_ = 0;
    bool unloadSent_ = false;
    bool stopped_ = false;        ///< at stopAt_
    bool viewerStopped_ = false;  ///< by the viewer of a replay in the window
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
    /// Where the player's actions of a recording of version 3 go: the window.
    void DeliverActionsTo(recording::PlayerActions& actions) { actions_ = &actions; }

  protected:
    void DeliverPending(platform::WindowEvents& sink) override;

  private:
    ReplaySession& session_;
    recording::PlayerActions* actions_ = nullptr;
};

/// What a replay came to.
struct ReplayOutcome {
    std::optional<ReplayDifference> difference;
    int64_t passes = 0;  ///< passes of the match played
    size_t digests = 0;  ///< digests compared and found equal, the final one included
    /// For a recording without an end line (it stops, or the file breaks off): the pass of
    /// its last digest, where the replay stopped; -1 when it has none and nothing was played.
    std::optional<int64_t> stoppedAt;
    recording::RecordingSummary summary;  ///< how the recording ends
    bool viewerStopped = false;           ///< its viewer stopped it before the recording's end
    /// `stoppedAt` is the last pass stepped (a network match's recording, whose digests come
    /// after their pass's step) rather than the pass whose pump compared the last digest.
    bool afterStep = false;
};

/// The one line that says what a replay came to, as salvo-headless and the window print it:
/// "replay matched: 2348 passes, 41 digests equal", "the replay differs from the recording at
/// pass 120: ...", "the recording stops at pass 1800: 1800 passes replayed, 31 digests equal",
/// "replay stopped at pass 300: 5 digests equal".
std::string DescribeOutcome(const ReplayOutcome& outcome);

/// Writes the outcome `line` on `out`, the standard output, at once. When it cannot be written
/// (a full disk, `> /dev/full`), says so on `err` with the outcome, in the name of `program`,
/// and returns false: the replay then ends with status 1.
bool WriteOutcome(std::ostream& out, std::ostream& err, std::string_view program,
                  const std::string& line);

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

/// Plays the recording in `in` with the program folder `assets`: reads it through once to
/// check it (throwing RecordingError, naming the line, for a damaged one), then again as the
/// game asks for it, so that memory does not grow with the file. `observe` (if any) sees the
/// game after every flip of the match and once more when it has ended; `seeFrame` (if any)
/// sees every frame before that. `maxPasses` stops the replay after that many passes of the
/// match, as if the recording stopped there.
ReplayOutcome ReplayMatch(std::istream& in, const std::filesystem::path& assets,
                          const std::function<void(const Form1&)>& observe = {},
                          std::optional<int64_t> maxPasses = std::nullopt,
                          const FrameObserver& seeFrame = {});
/// The same on `platform`: `observe` (if any) sees the game once it has ended.
ReplayOutcome ReplayMatchOn(std::istream& in, const std::filesystem::path& assets,
                            const ReplayPlatform& platform,
                            const std::function<void(const Form1&)>& observe = {});

/// Opens `file` for reading into `in`; returns the system's reason when it cannot.
std::optional<std::string> OpenToRead(const std::filesystem::path& file, std::ifstream& in);

/// Opens the recording `file` in `in` for a replay, which reads it twice. What can be read only
/// once (a pipe, `--replay <(zcat m.rec.gz)`) is read through into a temporary copy first,
/// never waiting for ever (see platform::ReadThrough). Returns the reason when it cannot.
std::optional<std::string> OpenRecording(const std::filesystem::path& file, std::ifstream& in);

/// The exit status of a replay of a recording that stops before its end.
inline constexpr int kReplayStopsShort = 3;

}  // namespace salvo::headless
