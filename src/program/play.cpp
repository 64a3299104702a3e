#include "program/play.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/state_digest.h"
#include "platform/events/watched_event_pump.h"
#include "platform/line_file.h"
#include "platform/pipes.h"
#include "platform/random.h"
#include "platform/screen/display_loss.h"
#include "platform/system.h"
#include "recording/match_recorder.h"
#include "shell/form1.h"
#include "shell/touch_view.h"
#include "program/match_history.h"

namespace salvo::program {

namespace {

/// The game's part of the player's loop: pause and play again, the record on the title, each
/// finished match in the history, the effects silent while the match stands.
void JoinThePlayersLoop(Form1& form, MatchHistory& history, audio::VolumeControl& volume) {
    form.playerLoop.on = true;
    form.playerLoop.recordLine = RecordLine(history.Record());
    form.playerLoop.matchFinished = [&history](const MatchResult& result) {
        history.Append({LocalTimeStamp(), result});
    };
    form.playerLoop.pausedChanged = [&volume](bool paused) { volume.SetPaused(paused); };
}

/// How the game ended, for the recording's last line: closed by a signal, or as usual.
recording::Ending EndingOfSignal(int signal) {
    using recording::Ending;
    switch (signal) {
        case SIGHUP:
            return Ending::Hangup;
        case SIGTERM:
            return Ending::Terminated;
        case SIGINT:
            return Ending::Interrupted;
        default:
            return Ending::Closed;
    }
}

/// --record FILE: the recorder's clock and pump around the real ones, writing to FILE. One
/// file holds every match of the run: play again goes on in the same recording.
class RunRecording {
  public:
    /// Throws platform::FileError when the file cannot be opened for writing.
    RunRecording(const std::string& name, const recording::RecordingHead& head,
                 const platform::Clock& clock, platform::EventPump& pump, const Form1*& view)
        : name_(name),
          // A program at the other end of a pipe may never come, or stop reading: the pipe is
          // never left to hold the game.
          pipe_(platform::IsPipe(name) ? std::make_unique<platform::PipeWriter>(name, kWhat)
                                       : nullptr),
          file_(pipe_ ? nullptr : std::make_unique<platform::LineFile>(name, kWhat)),
          recording_([this](std::string_view lines) { return Append(lines); }, head, clock, pump,
                     [&view] { return view->PassNumber(); },
                     [&view] { return headless::StateDigest(*view); },
                     [this](const std::string& why) {
                         Report("cannot write the recording " + name_ + ": " + why);
                     }) {
        // A display that goes away ends the game at once: the recording says so first.
        platform::OnDisplayLost(
            [this] { recording_.recorder.Finish(recording::Ending::DisplayLost); });
    }
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;
    ~RunRecording() { platform::OnDisplayLost({}); }

    const platform::Clock& Clock() const { return recording_.clock; }
    platform::EventPump& Pump() { return recording_.pump; }
    /// An error ended the game.
    void Failed() {
        recording_.recorder.Finish(recording::Ending::Failed);
        platform::OnDisplayLost({});  // the desktop is given back next
    }
    /// The game closed; false (said on stderr) when the file could not be written whole.
    bool Closed() {
        platform::OnDisplayLost({});  // the display is closed
        if (recording_.recorder.Finish(EndingOfSignal(platform::EndSignal()))) return true;
        Report("the recording " + name_ +
               " holds the match only up to where it could not be written");
        return false;
    }

  private:
    static constexpr std::string_view kWhat = "the recording";

    std::optional<std::string> Append(std::string_view lines) {
        return pipe_ ? pipe_->Append(lines) : file_->Append(lines);
    }

    std::string name_;
    std::unique_ptr<platform::PipeWriter> pipe_;  ///< the recording goes down a pipe ...
    std::unique_ptr<platform::LineFile> file_;    ///< ... or into a file
    recording::MatchRecording recording_;
};

}  // namespace

int Play(const RealPlatform& real, int matchSeconds) {
    // Seeded from the system time: every match places its bases anew.
    const auto seed =
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    platform::Random random(seed);

    // The volume keys act on their way to the game; the level line shows over the frames.
    platform::WatchedEventPump keys(
        real.clock, real.pump,
        [&real](const platform::Notification& n) {
            using T = platform::Notification::Type;
            if (n.type == T::KeyDown) real.volumeKeys.Press(VolumeKeyDown(n.code));
            if (n.type == T::KeyPress) real.volumeKeys.Press(VolumeKeyPress(n.code));
        },
        [&real] {
            const std::optional<std::string> line = real.volumeKeys.Line();
            real.display.SetOverlay(line ? std::vector<std::string>{*line}
                                         : std::vector<std::string>{});
        });

    const Form1* view = nullptr;  // the recorder reads the game only once it runs
    std::unique_ptr<RunRecording> recording;
    if (!real.options.record.empty()) {
        try {
            recording = std::make_unique<RunRecording>(
                real.options.record,
                recording::RecordingHead(seed, recording::kLoopVersion, matchSeconds), real.clock,
                keys, view);
        } catch (const platform::FileError& e) {
            Report(e.what());
            return 1;
        }
    }
    const platform::Clock& clock = recording ? recording->Clock() : real.clock;
    platform::EventPump& pump = recording ? recording->Pump() : keys;

    MatchHistory history = MatchHistory::ForUser(Report);
    Form1 form({real.display, pump, clock, random, real.volume.Sound(), real.volume.Music()},
               platform::ProgramFolder());
    view = &form;
    // Fingers become the mouse's notifications before the recorder sees them (the page only).
    input::TouchGestures touch(TouchViewOf(form));
    real.pump.SetTouchRules(&touch);
    JoinThePlayersLoop(form, history, real.volume);
    if (matchSeconds != recording::kMatchSecondsMax) form.SetMatchSeconds(matchSeconds);
    const int status = Guarded(
        real.display,
        [&] {
            form.Load();
            form.Paint();  // the window is shown once it has loaded
            while (!form.Unloaded()) {
                pump.WaitForEvents();
                pump.DoEvents();
                // Between matches nothing flips: a change of the level line is shown here.
                if (!form.Unloaded()) real.display.ShowOverlay();
            }
            return 0;
        },
        [&recording] {
            if (recording) recording->Failed();
        });
    real.pump.SetTouchRules(nullptr);
    if (status != 0) return status;
    return recording && !recording->Closed() ? 1 : 0;
}

}  // namespace salvo::program
