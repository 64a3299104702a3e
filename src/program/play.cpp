#include "program/play.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/pass_clock.h"
#include "platform/events/event_filter.h"
#include "platform/line_file.h"
#include "platform/pipes.h"
#include "platform/random.h"
#include "platform/screen/display_loss.h"
#include "platform/system.h"
#include "program/match_history.h"
#include "program/network_game.h"
#include "program/server_links.h"
#include "recording/match_recorder.h"
#include "replay/state_digest.h"
#include "shell/form1.h"
#include "shell/touch_view.h"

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

/// The volume's level line over the frames, set at every pump: the frame loop flips after its
/// pump, and between matches the program's loop shows it.
class LevelLine final : public platform::EventFilter {
  public:
    explicit LevelLine(const RealPlatform& real) : real_(real) {}
    void Pumped() override {
        const std::optional<std::string> line = real_.volumeKeys.Line();
        real_.display.SetOverlay(line ? std::vector<std::string>{*line}
                                      : std::vector<std::string>{});
    }
    bool Pass(const platform::Notification&) override { return true; }

  private:
    const RealPlatform& real_;
};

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

/// --record FILE: the recorder's clock around the real one and its tap on the pump's chain,
/// writing to FILE. One file holds every match of the run: play again goes on in the same
/// recording.
class RunRecording {
  public:
    /// Throws platform::FileError when the file cannot be opened for writing.
    RunRecording(const std::string& name, const recording::RecordingHead& head,
                 const platform::Clock& clock, const Form1*& view)
        : name_(name),
          // A program at the other end of a pipe may never come, or stop reading: the pipe is
          // never left to hold the game.
          pipe_(platform::IsPipe(name) ? std::make_unique<platform::PipeWriter>(name, kWhat)
                                       : nullptr),
          file_(pipe_ ? nullptr : std::make_unique<platform::LineFile>(name, kWhat)),
          recording_(
              [this](std::string_view lines) { return Append(lines); }, head, clock,
              [&view] { return view->PassNumber(); },
              [&view, version = head.version] { return headless::DigestOfVersion(*view, version); },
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
    platform::EventFilter& Tap() { return recording_.tap; }
    /// What the window tells of the player's actions.
    recording::PlayerActions& Actions() { return recording_.recorder; }
    /// A match with another player begins, recorded apart: this recording ends here.
    void NetworkMatchBegins() { recording_.recorder.Finish(recording::Ending::NetworkMatch); }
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

    const Form1* view = nullptr;  // the recorder reads the game only once it runs
    std::unique_ptr<RunRecording> recording;
    // A run that starts with a network match records it in the network's form alone.
    const bool networkRun = real.options.host || !real.options.join.empty();
    if (!real.options.record.empty() && !networkRun) {
        try {
            recording = std::make_unique<RunRecording>(
                real.options.record,
                recording::RecordingHead(seed, recording::kCurrentVersion, matchSeconds),
                real.clock, view);
        } catch (const platform::FileError& e) {
            Report(e.what());
            return 1;
        }
    }
    // A network match reads its own clock, the same on both machines; the recorder sees only
    // the readings of the rest.
    net::PassClock clock(recording ? recording->Clock() : real.clock);
    ServerLinks links(real.options.server, real.options.listen, matchSeconds);
    NetworkGame network(
        clock, real.clock,
        [&links](const std::string& code, std::string& why) { return links.Open(code, why); },
        real.options.record, recording != nullptr);
    network.say = Report;
    if (recording) network.firstMatchBegins = [&recording] { recording->NetworkMatchBegins(); };
    // The road of the notifications from the real pump to the window: the volume keys act on
    // their way (the game never sees them act), the recorder writes them down, the network
    // session is served, the level line is set at every pump. The timers fire on the game's
    // clock.
    LevelLine levelLine(real);
    std::vector<platform::EventFilter*> chain = {&real.volumeKeys};
    if (recording) chain.push_back(&recording->Tap());
    chain.push_back(&network);
    chain.push_back(&levelLine);
    platform::FilteredEventPump pump(clock, real.pump, std::move(chain));

    MatchHistory history = MatchHistory::ForUser(Report);
    Form1 form({real.display, pump, clock, random, real.volume.Sound(), real.volume.Music()},
               platform::ProgramFolder());
    view = &form;
    network.SetWindow(form);
    form.playerLoop.titleKey = [&network](int16_t c) { return network.TitleKey(c); };
    form.playerLoop.titleLines = [&network] { return network.TitleLines(); };
    real.volumeKeys.typing = [&network] { return network.Typing(); };
    if (real.options.host) network.Host();
    if (!real.options.join.empty()) network.Join(real.options.join);
    if (recording) form.actionsWatcher = &recording->Actions();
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
    real.volumeKeys.typing = nullptr;
    if (status != 0) return status;
    const bool whole = (!recording || recording->Closed()) && network.RecordingsWhole();
    return whole ? 0 : 1;
}

}  // namespace salvo::program
