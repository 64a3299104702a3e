// The game's side of a match with another player over the network: the title's menu (host a
// match and show its code, or type a friend's code), the session with the match server, the
// passes handed to the window at 60 a second of the real clock, the match's own clock, and the
// recording of each match. It sees every pump, so the session is served on the title, in the
// match and on its end picture alike.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/pass_clock.h"
#include "net/pass_schedule.h"
#include "net/session.h"
#include "platform/events/event_filter.h"
#include "platform/line_file.h"
#include "recording/network_recording.h"
#include "shell/lockstep_source.h"

namespace salvo {
class Form1;
}

namespace salvo::program {

/// Opens the session's connection to the server, for hosting (`code` empty) or joining `code`;
/// none with `why`.
using LinkOpener = std::function<std::unique_ptr<platform::MessageLink>(const std::string& code,
                                                                        std::string& why)>;

class NetworkGame final : public platform::EventFilter, public LockstepSource {
  public:
    /// `clock` is the window's, `real` the real clock it wraps. `record`: the file of the
    /// first network match, numbered after it for the next ones ("" for none);
    /// `recordTaken`: the game's own recording is in it already, the first match is numbered.
    NetworkGame(net::PassClock& clock, const platform::Clock& real, LinkOpener open,
                std::string record, bool recordTaken);
    ~NetworkGame() override;
    NetworkGame(const NetworkGame&) = delete;
    NetworkGame& operator=(const NetworkGame&) = delete;
    /// The window the matches are played in, before its first pump.
    void SetWindow(Form1& form) { form_ = &form; }

    /// Host a match, or join the one `code` names, as the title's menu does.
    void Host();
    void Join(const std::string& code);
    /// Told once, when the first network match begins (the recording of the game so far ends).
    std::function<void()> firstMatchBegins;
    /// Told of what the player must know that is not on the screen (the code, a failure).
    std::function<void(const std::string&)> say;

    // The title's menu.
    /// A character typed on the title; true when the menu took it.
    bool TitleKey(int16_t charCode);
    std::vector<std::string> TitleLines() const;
    /// A friend's code is being typed on the title.
    bool Typing() const { return menu_ == Menu::Typing; }

    // The event pump's filter: the session is served at every pump.
    void Pumped() override;
    bool Pass(const platform::Notification&) override { return true; }

    // The window's source of passes.
    std::optional<LockstepPass> NextPass() override;
    std::string Waiting() const override;
    bool Behind() const override;
    bool Give(const Command& command) override;
    void Stepped(int64_t pass) override;
    void Ended(int64_t pass) override;
    void Again() override;
    void Leave() override;

    /// The matches of the session both games played to their end.
    int MatchesFinished() const { return session_ ? session_->MatchesFinished() : 0; }
    /// Where the session with the server is; none before the first.
    std::optional<net::Session::Phase> SessionPhase() const {
        return session_ ? std::optional(session_->Now()) : std::nullopt;
    }
    /// The recordings that could not be written whole, said on stderr; false if any.
    bool RecordingsWhole() const { return recordingsWhole_; }

  private:
    enum class Menu { Choose, Typing, Session };
    void Serve();
    void BeginMatch(const net::MatchStart& start);
    void SessionOver();
    void OpenRecording(const net::MatchStart& start);
    void StopRecording(const std::string& word);
    std::string RecordingName() const;

    Form1* form_ = nullptr;
    net::PassClock& clock_;
    const platform::Clock& real_;
    LinkOpener open_;
    std::string record_;
    bool recordTaken_;
    int matches_ = 0;
    bool codeSaid_ = false;

    Menu menu_ = Menu::Choose;
    std::string typed_;
    std::string failure_;  ///< why the last try on the title failed
    bool hosting_ = false;

    std::unique_ptr<net::Session> session_;
    bool inMatch_ = false;  ///< a match of the session is on (its end not yet stepped)
    bool overTold_ = false;
    net::Side side_ = net::Side::blue;
    std::optional<net::PassSchedule> schedule_;
    std::optional<uint32_t> waitingSince_;
    int64_t lastPass_ = -1;
    std::string blueText_, redText_;  ///< the commands of the pass handed over, as sent

    std::unique_ptr<platform::LineFile> file_;
    std::unique_ptr<recording::NetworkRecorder> recorder_;
    bool recordingsWhole_ = true;
};

}  // namespace salvo::program
