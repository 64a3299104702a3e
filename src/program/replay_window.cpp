#include "program/replay_window.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "input/key_bindings.h"
#include "platform/events/event_filter.h"
#include "replay/replay.h"
#include "replay/replay_pace.h"

namespace salvo::headless {

namespace {

using input::KeyAction;
/// A frame shown at most this often, whatever the speed: the screen's 60 a second.
constexpr uint32_t kFrameMs = 16;
/// The viewer's keys are looked at this often while the game runs.
constexpr uint32_t kLookMs = 5;
/// Recorded time without a frame after which a pause holds where it is: the game shows its
/// end picture and does not flip, while within a pass it reads the clock a few ms apart.
constexpr uint32_t kIdleMs = 100;
/// How long the status line shows after a key of the viewer, and at the start.
constexpr uint32_t kStatusShowsMs = 3000;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/// The speed a key of the viewer sets; 0 for none.
int SpeedOf(KeyAction action) {
    switch (action) {
        case KeyAction::Speed1:
            return 1;
        case KeyAction::Speed2:
            return 2;
        case KeyAction::Speed4:
            return 4;
        case KeyAction::Speed8:
            return 8;
        default:
            return 0;
    }
}

/// Where the live notifications end: the replayed game takes the recorded ones.
class Nowhere final : public platform::NotificationAdapter {
  public:
    void Notify(const platform::Notification&) override {}
};

/// The viewer: the live notifications, the pace of the recorded clock and the frames shown.
/// It is the first filter on the live pump's chain, the volume keys the second; the mouse
/// changes nothing.
class Viewer final : public platform::EventFilter {
  public:
    explicit Viewer(const WindowReplayDevices& devices)
        : d_(devices),
          live_(devices.wall, devices.live, {this, &devices.volumeKeys}),
          statusSince_(devices.wall.TickCount()) {
        live_.Attach(nowhere_, {});
    }

    bool Quit() const { return quit_; }

    // ---- The viewer's input -----------------------------------------------------------
    bool Pass(const platform::Notification& n) override {
        using T = platform::Notification::Type;
        if (n.type == T::Unload) {
            closed_ = true;  // the window is going: nothing more reaches the viewer
            quit_ = true;
        }
        if (n.type != T::KeyDown && n.type != T::KeyPress) return true;
        if (finished_) {
            if (n.type == T::KeyDown) quit_ = true;  // any key ends the result's screen
            return false;                            // the volume stays as it is
        }
        const KeyAction action = input::BoundAction(input::KeyScope::Viewer, n);
        if (action == KeyAction::Stop) quit_ = true;
        if (action == KeyAction::Pause) SetPaused(!pace_.Paused());
        if (action == KeyAction::StepFrame) Step();
        if (const int speed = SpeedOf(action)) pace_.SetSpeed(speed);
        if (n.type == T::KeyDown) statusSince_ = d_.wall.TickCount();
        return true;
    }

    // ---- The game's side --------------------------------------------------------------
    /// Every recorded reading on its way to the game, in `pass`: waits for the wall clock to
    /// reach it.
    bool Gate(uint32_t reading, int64_t pass) {
        lastReading_ = reading;
        pass_ = pass;
        if (pace_.Paused() && reading - lastFrameReading_ > kIdleMs) Hold();
        for (;;) {
            LookAtKeys(false);
            if (quit_) return false;
            const uint64_t wait = pace_.Wait(reading, d_.wall.TickCount());
            if (wait == 0) return true;
            live_.WaitForEvents();  // a few ms at most
        }
    }

    /// Every frame the game flips: shown when the screen is due one, held while paused.
    platform::FlipResult Flip() {
        lastFrameReading_ = lastReading_;
        platform::FlipResult result = platform::FlipResult::Ok;
        const uint32_t now = d_.wall.TickCount();
        if (pace_.Paused() || now - lastShown_ >= kFrameMs || pace_.Speed() == 1) {
            ShowOverlay(false);
            result = d_.display.Flip();
            lastShown_ = now;
        }
        Hold();
        return result;
    }

    /// After the game: the outcome over the last frame until a key or the window's close.
    void ShowOutcome(const std::string& outcome) {
        if (closed_) return;
        finished_ = true;
        quit_ = false;
        std::vector<std::string> lines;
        const size_t colon = outcome.find(": ");
        lines.push_back(Upper(outcome.substr(0, colon)));
        if (colon != std::string::npos) lines.push_back(Upper(outcome.substr(colon + 2)));
        lines.push_back("ANY KEY: CLOSE");
        d_.display.SetOverlay(lines);
        d_.display.ShowOverlay();
        while (!quit_) {
            live_.WaitForEvents();
            live_.DoEvents();
        }
    }

    /// The replayed match stands or goes on, as the recorded player paused it.
    void MatchPaused(bool paused) {
        matchPaused_ = paused;
        SoundFollows();
    }

  private:
    void SetPaused(bool paused) {
        pace_.SetPaused(paused);
        SoundFollows();
    }
    void Step() {
        pace_.Step();
        SoundFollows();
    }
    /// The effects stop while the viewer or the recorded player pauses.
    void SoundFollows() { d_.volume.SetPaused(pace_.Paused() || matchPaused_); }

    /// Keeps the frame on the screen while paused, the keys and the overlay alive. The title
    /// names the pass whose frame stands.
    void Hold() {
        if (!pace_.Holds()) {
            pace_.FrameShown();
            return;
        }
        d_.display.SetTitle(
            "Salvo (replay paused at " +
            (pass_ < 0 ? std::string("the title") : "pass " + std::to_string(pass_)) + ")");
        while (pace_.Holds() && !quit_) {
            LookAtKeys(true);
            ShowOverlay(true);
            live_.WaitForEvents();
        }
        pace_.FrameShown();
        d_.display.SetTitle("Salvo");
    }

    void LookAtKeys(bool always) {
        const uint32_t now = d_.wall.TickCount();
        if (!always && now - lastLook_ < kLookMs) return;
        lastLook_ = now;
        live_.DoEvents();
    }

    /// The status line and the volume's over the frames; `now`: shown at once.
    void ShowOverlay(bool now) {
        std::vector<std::string> lines;
        if (pace_.Paused())
            lines.push_back("REPLAY PAUSED   P: GO ON   RIGHT: ONE FRAME   ESC: STOP");
        else if (d_.wall.TickCount() - statusSince_ < kStatusShowsMs)
            lines.push_back("REPLAY " + std::to_string(pace_.Speed()) +
                            "x   P: PAUSE   1 2 4 8: SPEED   ESC: STOP");
        if (const std::optional<std::string> volume = d_.volumeKeys.Line())
            lines.push_back(*volume);
        d_.display.SetOverlay(std::move(lines));
        if (now) d_.display.ShowOverlay();
    }

    const WindowReplayDevices& d_;
    Nowhere nowhere_;
    platform::FilteredEventPump live_;  ///< the real pump through this viewer and the volume
    ReplayPace pace_;
    bool quit_ = false;
    bool matchPaused_ = false;
    bool closed_ = false;
    bool finished_ = false;
    uint32_t statusSince_;
    uint32_t lastLook_ = 0;
    uint32_t lastShown_ = 0;
    uint32_t lastReading_ = 0;
    uint32_t lastFrameReading_ = 0;
    int64_t pass_ = -1;  ///< the pass of the last reading
};

/// The real screen as the replayed game sees it: frames go through the viewer, and the window
/// stays open after the game has closed it, for the outcome.
class ViewerDisplay final : public platform::Display {
  public:
    ViewerDisplay(platform::SdlDisplay& inner, Viewer& viewer) : inner_(inner), viewer_(viewer) {}
    void Open() override {
        inner_.Open();
        inner_.SetPaced(false);  // the viewer keeps the recording's pace
    }
    void Close() override {}  // see CloseForGood
    platform::Surface& BackBuffer() override { return inner_.BackBuffer(); }
    platform::FlipResult Flip() override { return viewer_.Flip(); }
    void Restore() override { inner_.Restore(); }
    void ShowCursor(bool visible) override { inner_.ShowCursor(visible); }
    void CloseForGood() { inner_.Close(); }

  private:
    platform::SdlDisplay& inner_;
    Viewer& viewer_;
};

}  // namespace

int WatchReplay(const std::filesystem::path& file, const std::filesystem::path& assets,
                const WindowReplayDevices& devices, std::ostream& out, std::ostream& err) {
    std::ifstream in;
    if (const std::optional<std::string> reason = OpenRecording(file, in)) {
        err << "salvo: cannot read the recording " << file.string() << ": " << *reason << '\n';
        return 2;
    }
    Viewer viewer(devices);
    ViewerDisplay display(devices.display, viewer);
    const ReplayPlatform platform{
        display, devices.volume.Sound(), devices.volume.Music(),
        [&viewer](uint32_t reading, int64_t pass) { return viewer.Gate(reading, pass); },
        [&viewer](bool paused) { viewer.MatchPaused(paused); }};
    ReplayOutcome outcome;
    try {
        // The recording is read through and checked before the window opens.
        outcome = ReplayMatchOn(in, assets, platform);
    } catch (const recording::RecordingError& e) {
        err << "salvo: " << file.string() << ": " << e.what() << '\n';
        display.CloseForGood();
        return 2;
    }
    const std::string said = DescribeOutcome(outcome);
    bool written = true;
    if (outcome.difference)
        err << "salvo: " << said << std::endl;
    else
        written = WriteOutcome(out, err, "salvo", said);
    if (devices.display.IsOpen()) viewer.ShowOutcome(said);
    display.CloseForGood();
    if (outcome.difference || !written) return 1;
    return outcome.stoppedAt && !outcome.viewerStopped ? kReplayStopsShort : 0;
}

}  // namespace salvo::headless
