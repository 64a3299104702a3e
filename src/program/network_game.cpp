/*
 * Plays a match against another player in lockstep: a net::Session delivers numbered passes with
 * both sides' commands, and the form steps them. Host or Join opens the session, from the title's
 * keys or directly. Serve polls it and turns its news into a match's beginning or end; it needs
 * both a session and a form. During a match NextPass hands out a pass, Stepped reports the state
 * after it, and Ended closes the match. `inMatch_` tells whether passes may still be handed out,
 * and the recording follows the same path.
 */
#include "program/network_game.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include "match/command_text.h"
#include "net/invite_code.h"
#include "replay/state_digest.h"
#include "shell/form1.h"

namespace salvo::program {

namespace {
/// A friend's code is a few dozen letters: a line of typing is plenty.
constexpr size_t kMostTyped = 80;
/// A wait shorter than this is not shown: the other game's pass is a moment late.
constexpr uint32_t kWaitShownAfterMs = 150;
/// How long the loop sleeps (ms) before it looks again for a pass that is not due or not here.
constexpr int kNapMs = 1;
constexpr int16_t kEscape = 27;
constexpr int16_t kEnter = 13;
constexpr int16_t kBackspace = 8;

// Blue is Side::Player whichever side sits at this machine, so both games give the commands to the
// same robots.
Side MatchSide(net::Side side) {
    return side == net::Side::blue ? Side::Player : Side::Enemy;
}

std::string Shouted(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// Two clocks are at work: `real` times the polling, the pace and the waits, while `clock` is set
// from the number of the pass being played.
NetworkGame::NetworkGame(net::PassClock& clock, const platform::Clock& real, LinkOpener open,
                         std::string record, bool recordTaken)
    : clock_(clock),
      real_(real),
      open_(std::move(open)),
      record_(std::move(record)),
      recordTaken_(recordTaken) {}

NetworkGame::~NetworkGame() {
    // Closing the game ends its match: the other player is told at once, not after a silence.
    if (session_ && session_->Now() != net::Session::Phase::Over) {
        // The word names the side that gave up, here always this player's own.
        if (inMatch_) StopRecording("forfeit-" + std::string(net::SideName(side_)));
        session_->Leave();
    }
}

// Does nothing while a session is still running. When no link opens, the old session and the menu
// stay as they were and `failure_` holds the reason.
void NetworkGame::Host() {
    if (session_ && session_->Now() != net::Session::Phase::Over) return;
    std::string why;
    std::unique_ptr<platform::MessageLink> link = open_(why);
    if (!link) {
        failure_ = "cannot host: " + why;
        if (say) say(failure_);
        return;
    }
    // A host starts without a code; Serve announces it once the session has one.
    session_ = std::make_unique<net::Session>(std::move(link), net::SessionRole{true, ""},
                                              platform::ClientKind());
    hosting_ = true;
    // Both flags let something be said once per session, so a new session has to clear them.
    codeSaid_ = overTold_ = false;
    failure_.clear();
    menu_ = Menu::Session;
}

// The code is checked before a link is opened. Each failure goes back to Menu::Choose, the one
// menu in which TitleLines shows `failure_`.
void NetworkGame::Join(const std::string& typed) {
    if (session_ && session_->Now() != net::Session::Phase::Over) return;
    const std::optional<std::string> code = net::NormalizeInviteCode(typed);
    if (!code) {
        failure_ = "that is not a code: a name and six words, as a-bazo-kilu-mota-rigu-sadi-vopa";
        if (say) say(failure_);
        menu_ = Menu::Choose;
        return;
    }
    std::string why;
    std::unique_ptr<platform::MessageLink> link = open_(why);
    if (!link) {
        failure_ = "cannot join: " + why;
        if (say) say(failure_);
        menu_ = Menu::Choose;
        return;
    }
    session_ = std::make_unique<net::Session>(std::move(link), net::SessionRole{false, *code},
                                              platform::ClientKind());
    hosting_ = false;
    overTold_ = false;
    failure_.clear();
    menu_ = Menu::Session;
}

// Returns whether the key was used up here. While typing or in a session that is so for all keys,
// even those that do nothing.
bool NetworkGame::TitleKey(int16_t c) {
    switch (menu_) {
        case Menu::Choose:
            if (c == 'h' || c == 'H') {
                Host();
                return true;
            }
            if (c == 'j' || c == 'J') {
                menu_ = Menu::Typing;
                typed_.clear();
                failure_.clear();
                return true;
            }
            return false;  // space plays the computer, Esc quits
        case Menu::Typing:
            if (c == kEscape) {
                menu_ = Menu::Choose;
            } else if (c == kEnter) {
                Join(typed_);
            } else if (c == kBackspace) {
                if (!typed_.empty()) typed_.pop_back();
            } else if (typed_.size() < kMostTyped && c < 128 &&
                       (std::isalpha(c) || c == ' ' || c == '-' || c == '_')) {
                // Kept in lower case: "A-Bazo" is shown and joined as "a-bazo".
                typed_.push_back(static_cast<char>(std::tolower(c)));
            }
            return true;
        case Menu::Session:
            if (c == kEscape) {
                // Leave comes before the reset that destroys the session. Without a session Serve
                // returns at once, so this ending is not announced.
                if (session_) session_->Leave();
                session_.reset();
                menu_ = Menu::Choose;
            }
            return true;  // space must not start a match against the computer meanwhile
    }
    return false;
}

std::vector<std::string> NetworkGame::TitleLines() const {
    std::vector<std::string> lines;
    switch (menu_) {
        case Menu::Choose:
            if (!failure_.empty()) lines.push_back(Shouted(failure_));
            lines.emplace_back("SPACE: PLAY THE COMPUTER     H: HOST A MATCH     J: JOIN A MATCH");
            break;
        case Menu::Typing:
            lines.emplace_back("TYPE YOUR FRIEND'S CODE, THEN ENTER     ESC: BACK");
            lines.push_back("> " + typed_ + "_");
            break;
        case Menu::Session:
            // Until the code is there a host sees the connecting lines, a joining player the
            // joining ones.
            if (hosting_ && session_ && !session_->Code().empty()) {
                lines.emplace_back("TELL YOUR FRIEND THIS CODE:");
                lines.push_back(session_->Code());
                lines.emplace_back("WAITING FOR THEM TO JOIN     ESC: BACK");
            } else {
                lines.emplace_back(hosting_ ? "CONNECTING TO THE SERVER..." : "JOINING...");
                lines.emplace_back("ESC: BACK");
            }
            break;
    }
    return lines;
}

void NetworkGame::Pumped() {
    Serve();
}

// The order matters: Poll brings the news that the rest acts on, and a start is taken before an
// end is looked at. If both come in one poll, the match is begun first and SessionOver then closes
// it.
void NetworkGame::Serve() {
    if (!session_ || !form_) return;
    session_->Poll(real_.TickCount());
    if (hosting_ && !codeSaid_ && !session_->Code().empty()) {
        codeSaid_ = true;
        if (say) say("the code of your match: " + session_->Code());
    }
    if (std::optional<net::MatchStart> start = session_->TakeStart()) BeginMatch(*start);
    if (session_->Now() == net::Session::Phase::Over && !overTold_) SessionOver();
}

// The form is started last, when side, clock, schedule and recording are ready for its first pass.
// `matches_` is raised before OpenRecording because the file's name is made from it.
void NetworkGame::BeginMatch(const net::MatchStart& start) {
    if (matches_ == 0 && firstMatchBegins) firstMatchBegins();
    ++matches_;
    side_ = start.side;
    clock_.BeginMatch();
    schedule_.emplace(real_.TickCount());
    waitingSince_.reset();
    // No pass has been handed out yet; a recording stopped now is closed with -1.
    lastPass_ = -1;
    inMatch_ = true;
    OpenRecording(start);
    form_->BeginLockstepMatch(*this, start.seed, start.seconds, MatchSide(start.side));
}

// Reached once per session, as `overTold_` is set first. If the form is in lockstep it shows the
// reason, otherwise the title does. After Ended `inMatch_` is already false and no recording is
// left to stop.
void NetworkGame::SessionOver() {
    overTold_ = true;
    std::string why = session_->Why();
    if (const std::optional<net::Side> winner = session_->Winner())
        why += *winner == side_ ? ": you win" : ": you lose";
    if (say) say(why);
    if (form_->InLockstep()) {
        if (inMatch_) StopRecording(session_->StopWord());
        inMatch_ = false;
        clock_.EndMatch();
        form_->LockstepOver(why);
        return;
    }
    failure_ = why;  // on the title
    menu_ = Menu::Choose;
}

// Sleeps until a pass is due, serving the session all the while. An empty result means either that
// the match has ended or that the due pass has not arrived; in the second case `waitingSince_` is
// set and the caller can ask again.
std::optional<LockstepPass> NetworkGame::NextPass() {
    while (session_ && inMatch_) {
        Serve();
        // Serve may just have ended the match through SessionOver.
        if (!inMatch_) break;
        const uint32_t now = real_.TickCount();
        if (schedule_->DueAt(now) == 0) {
            platform::Nap(kNapMs);  // at most a pass: the match keeps its pace
            continue;
        }
        std::optional<net::PassToStep> step = session_->TakePass();
        if (!step) {
            // Only the first miss sets the time, so the wait is measured across repeated calls.
            if (!waitingSince_) waitingSince_ = now;
            platform::Nap(kNapMs);
            return std::nullopt;
        }
        if (waitingSince_) {
            schedule_->Waited(now);
            waitingSince_.reset();
        }
        schedule_->MarkStepped();
        lastPass_ = step->pass;
        clock_.AtPass(step->pass);
        // The texts are kept as members because Stepped records them later. The form's commands
        // are read from the same texts, so the recording holds what was played.
        blueText_ = net::FormatCommands(step->blue);
        redText_ = net::FormatCommands(step->red);
        return LockstepPass{step->pass, ReadCommands(blueText_, Side::Player),
                            ReadCommands(redText_, Side::Enemy)};
    }
    return std::nullopt;
}

// Waiting since 1000 ms, it is empty at 1149 and names the other side from 1150 on.
std::string NetworkGame::Waiting() const {
    if (!waitingSince_ || real_.TickCount() - *waitingSince_ < kWaitShownAfterMs) return "";
    return "waiting for " + std::string(net::SideName(net::Other(side_)));
}

// Nothing is applied to the match here: the command is turned into text, parsed into the session's
// own form and handed over.
void NetworkGame::Give(const Command& command) {
    if (!session_) return;
    std::string error;
    if (const auto commands = net::ParseCommands(CommandText(command), &error))
        for (const net::Command& c : *commands) session_->Give(c);
}

// Must follow the NextPass that gave this pass and come before the next one, which replaces the
// two texts. Session and recorder get the same digest.
void NetworkGame::Stepped(int64_t pass) {
    if (!session_) return;
    const uint64_t digest = headless::MatchDigest(form_->match);
    session_->Stepped(pass, digest);
    if (recorder_) recorder_->Pass(pass, blueText_, redText_, digest);
}

// Closes a match played to its end. The session is kept, so that Again can still reach it.
void NetworkGame::Ended(int64_t pass) {
    if (!session_) return;
    const uint64_t digest = headless::MatchDigest(form_->match);
    session_->MatchEnded(pass, digest);
    if (recorder_) {
        recorder_->End(pass, digest);
        if (recorder_->Failure()) {
            recordingsWhole_ = false;
            if (say) say("the recording could not be written whole: " + *recorder_->Failure());
        }
    }
    // The recorder goes before the file, since it writes through `file_`.
    recorder_.reset();
    file_.reset();
    inMatch_ = false;
    clock_.EndMatch();  // the end picture's clock ticks on, as after any match
}

void NetworkGame::Again() {
    if (session_) session_->Again();
}

// Works only during a match; after Ended it does nothing.
void NetworkGame::Leave() {
    if (!session_ || !inMatch_) return;
    StopRecording("forfeit-" + std::string(net::SideName(side_)));
    overTold_ = true;  // the player chose it: nothing to tell
    session_->Leave();
    inMatch_ = false;
    clock_.EndMatch();
}

std::string NetworkGame::RecordingName() const {
    // With `recordTaken_` the plain name is not used and the first match gets number 2.
    const int number = matches_ + (recordTaken_ ? 1 : 0);
    if (number == 1) return record_;
    // game.rec, game-2.rec, game-3.rec ...
    const std::filesystem::path path(record_);
    std::filesystem::path numbered = path;
    // Only the last part of the path changes: "runs/game.rec" becomes "runs/game-2.rec".
    numbered.replace_filename(path.stem().string() + "-" + std::to_string(number) +
                              path.extension().string());
    return numbered.string();
}

void NetworkGame::OpenRecording(const net::MatchStart& start) {
    recorder_.reset();
    file_.reset();
    if (record_.empty()) return;
    const std::string name = RecordingName();
    try {
        file_ = std::make_unique<platform::LineFile>(name, "the recording");
    } catch (const platform::FileError& e) {
        // The match goes on without a recording: `recorder_` stays null, which Stepped, Ended and
        // StopRecording check.
        recordingsWhole_ = false;
        if (say) say(e.what());
        return;
    }
    recorder_ = std::make_unique<recording::NetworkRecorder>(
        [this](std::string_view lines) { return file_->Append(lines); }, start.seed, start.seconds,
        MatchSide(start.side));
    if (say) say("recording the match in " + name);
}

// Closes the recording of a match broken off, with the last pass handed out and a word for the
// reason. Without a recorder it does nothing, so callers need not ask first.
void NetworkGame::StopRecording(const std::string& word) {
    if (!recorder_) return;
    recorder_->Stop(lastPass_, word);
    if (recorder_->Failure()) {
        recordingsWhole_ = false;
        if (say) say("the recording could not be written whole: " + *recorder_->Failure());
    }
    recorder_.reset();
    file_.reset();
}

}  // namespace salvo::program
