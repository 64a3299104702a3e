// Recording a match as it is played: the real clock and event pump wrapped so that every
// reading and every notification is written down, in the order the game met them (see
// recording_format.h). The game itself does not know it is recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/events/event_pump.h"
#include "platform/events/window_events.h"
#include "recording/recording_format.h"

namespace salvo::recording {

using platform::Clock;
using platform::EventPump;
using platform::Notification;
using platform::WindowEvents;

/// Writes the recording. One owner: the clock and the pump below only report to it.
class MatchRecorder {
  public:
    /// `pass` tells the pass the game is in (-1 before the match); `digest` sums up the state
    /// of the game. Writes the version and the seed at once.
    /// A version 2 recording of shorter matches than ten minutes (a test build) says so.
    MatchRecorder(std::ostream& out, uint32_t seed, std::function<int64_t()> pass,
                  std::function<uint64_t()> digest, int version = kPlainVersion,
                  int matchSeconds = kMatchSecondsMax);
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    void NoteClock(uint32_t ms);
    void NoteEvent(const Notification& event);
    /// At the start of every event pump: the digest of every 60th pass goes here.
    void NotePump();
    /// The last line: the digest of the state the game ends with. Returns false when the file
    /// could not be written completely.
    bool Finish();

  private:
    void FlushClock();
    void BeginLine(int64_t pass);
    void EndLine();

    std::ostream& out_;
    std::function<int64_t()> pass_;
    std::function<uint64_t()> digest_;
    std::string line_;  ///< the line being composed, reused
    struct Run {
        uint32_t ms;
        uint32_t count;
    };
    std::vector<Run> runs_;  ///< readings not yet written, all of pass `runsPass_`
    int64_t runsPass_ = -1;
    int64_t lastDigestPass_ = -1;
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

/// The game's event pump while recording: the real pump's notifications, written down on
/// their way to the window. Timers fire on the recording clock, so their readings are kept too.
class RecordingEventPump final : public EventPump {
  public:
    /// `clock` is the recording clock; `inner` the real pump, made with the real clock.
    RecordingEventPump(const RecordingClock& clock, EventPump& inner, MatchRecorder& recorder)
        : EventPump(clock), inner_(inner), recorder_(recorder), tap_(recorder) {}
    void WaitForEvents() override { WaitThrough(inner_); }

  protected:
    void DeliverPending(WindowEvents& sink) override;

  private:
    /// Writes each notification down and passes it on.
    class Tap final : public platform::NotificationAdapter {
      public:
        explicit Tap(MatchRecorder& recorder) : recorder_(recorder) {}
        void Forward(WindowEvents& sink) { sink_ = &sink; }
        void Notify(const Notification& notification) override;

      private:
        MatchRecorder& recorder_;
        WindowEvents* sink_ = nullptr;
    };
    EventPump& inner_;
    MatchRecorder& recorder_;
    Tap tap_;
};

/// The recorder with its clock and pump, around the real clock and pump: what the game is
/// given instead of them while a match is recorded.
struct MatchRecording {
    MatchRecording(std::ostream& out, uint32_t seed, const Clock& realClock, EventPump& realPump,
                   std::function<int64_t()> pass, std::function<uint64_t()> digest,
                   int version = kPlainVersion, int matchSeconds = kMatchSecondsMax)
        : recorder(out, seed, std::move(pass), std::move(digest), version, matchSeconds),
          clock(realClock, recorder),
          pump(clock, realPump, recorder) {}

    MatchRecorder recorder;
    RecordingClock clock;
    RecordingEventPump pump;
};

/// "0123456789abcdef": sixteen lower-case hex digits.
std::string FormatDigest(uint64_t digest);

}  // namespace salvo::recording
