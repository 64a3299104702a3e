// Recording a match as it is played: the real clock wrapped, and a tap among the event pump's
// filters, so that every reading and every notification is written down, in the order the game
// met them (see recording_format.h). The game itself does not know it is recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/events/event_filter.h"
#include "platform/events/window_events.h"
#include "recording/player_actions.h"
#include "recording/recording_format.h"

namespace salvo::recording {

using platform::Clock;
using platform::Notification;

/// Where the recorder's lines go. It is handed whole lines, a batch at a time, and returns the
/// system's reason when it could not write them all; it then holds whole lines only, those
/// before the failure.
using RecordingOutput = std::function<std::optional<std::string>(std::string_view lines)>;

/// An output onto `out` (a string stream in tests); it fails when the stream does.
RecordingOutput StreamOutput(std::ostream& out);

/// Writes the recording. One owner: the clock and the tap below only report to it, and from
/// version 3 on the window tells it the player's actions (it is the window's actionsWatcher).
class MatchRecorder final : public PlayerActions {
  public:
    /// `pass` tells the pass the game is in (-1 before the match); `digest` sums up the state
    /// of the game; both are asked only once the game notes something. `report` hears at once
    /// when the output fails, with the system's reason. The head (version, seed, match length)
    /// comes first.
    MatchRecorder(RecordingOutput output, const RecordingHead& head, std::function<int64_t()> pass,
                  std::function<uint64_t()> digest,
                  std::function<void(const std::string&)> report = {});
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    void NoteClock(uint32_t ms);
    /// From version 3 on only the window's paint and unload are kept: the rest of the
    /// notifications reach the recording as the actions they make.
    void NoteEvent(const Notification& event);
    // The player's actions, kept by recordings of version 3.
    void GiveCommands(Side side, std::span<const Command> commands) override;
    void AskLoop(input::LoopRequest request) override;
    void LookAt(int16_t x, int16_t y) override;
    void ShowHelp(bool shown) override;
    /// At the start of every event pump: the digest of every 60th pass goes here.
    void NotePump();
    /// The last line, saying how the game ended: for a replayable ending the digest of the
    /// state the game ends with, otherwise a stop line where the game was. Writes out what is
    /// left; from here on the recorder writes nothing. Returns false when the file could not
    /// be written completely.
    bool Finish(Ending how = Ending::Closed);
    /// True once a write has failed: the file ends at the failure, with a stop line if it
    /// took one, and the rest of the match goes unrecorded.
    bool Failed() const { return failed_; }

  private:
    void FlushClock();
    /// Writes "PASS words" in the pass the game is in.
    void NoteLine(std::string_view words);
    void BeginLine(int64_t pass);
    void EndLine();
    /// Hands the lines composed so far to the output.
    void Write();

    RecordingOutput output_;
    std::function<int64_t()> pass_;
    std::function<uint64_t()> digest_;
    std::function<void(const std::string&)> report_;
    std::string line_;     ///< the line being composed, reused
    std::string pending_;  ///< whole lines not yet handed to the output
    struct Run {
        uint32_t ms;
        uint32_t count;
    };
    std::vector<Run> runs_;  ///< readings not yet written, all of pass `runsPass_`
    int64_t runsPass_ = -1;
    int64_t lastDigestPass_ = -1;
    int version_ = kPlainVersion;
    bool failed_ = false;
    bool finished_ = false;
};

/// The game's clock while recording: the real reading, written down.
class RecordingClock final : public Clock {
  public:
    RecordingClock(const Clock& inner, MatchRecorder& recorder)
        : inner_(inner), recorder_(recorder) {}
    uint32_t TickCount() const override {
        const uint32_t ms = inner_.TickCount();
        recorder_.NoteClock(ms);
        return ms;
    }

  private:
    const Clock& inner_;
    MatchRecorder& recorder_;
};

/// The recorder's place on the road of the notifications: every pump is noted (the digests
/// go there), and every notification written down before the window has it.
class RecordingTap final : public platform::EventFilter {
  public:
    explicit RecordingTap(MatchRecorder& recorder) : recorder_(recorder) {}
    void Pumped() override { recorder_.NotePump(); }
    bool Pass(const Notification& notification) override {
        // First: what the handler reads of the clock comes after it.
        recorder_.NoteEvent(notification);
        return true;
    }

  private:
    MatchRecorder& recorder_;
};

/// The recorder with its clock and its tap: the game is given the clock instead of the real
/// one, and the tap joins the chain of filters between the real pump and the window, on a
/// pump that fires the timers on this clock (so their readings are kept too).
struct MatchRecording {
    MatchRecording(RecordingOutput output, const RecordingHead& head, const Clock& realClock,
                   std::function<int64_t()> pass, std::function<uint64_t()> digest,
                   std::function<void(const std::string&)> report = {})
        : recorder(std::move(output), head, std::move(pass), std::move(digest), std::move(report)),
          clock(realClock, recorder),
          tap(recorder) {}

    MatchRecorder recorder;
    RecordingClock clock;
    RecordingTap tap;
};

/// "0123456789abcdef": sixteen lower-case hex digits.
std::string FormatDigest(uint64_t digest);

}  // namespace salvo::recording
