/*
 * Drives one player's end of a match as a chain of phases, moved on by server messages, the local
 * player's calls and the link's state. Poll is the pump: it greets the server once the link opens,
 * hands each received line to Handle, pings, and sends the passes the lockstep has due. Between
 * polls the game takes passes to step and reports back through Stepped and MatchEnded. Over is
 * final: End keeps the first reason given and closes the link, and later polls do nothing.
 */
#include "net/session.h"

#include <utility>

namespace salvo::net {

namespace {

Message Of(Message::Kind kind) {
    Message m;
    m.kind = kind;
    return m;
}

/// Why a match ended, in a player's words, from the side that reads it.
std::string EndedWords(const Message& m, Side local) {
    // A message without a side counts as being about the other player.
    const bool us = m.side && *m.side == local;
    if (m.text == "forfeit") return us ? "you left the match" : "the other player left the match";
    if (m.text == "left") return us ? "you left" : "the other player left";
    if (m.text == "server-closing") return "the server is closing";
    return "the match is over (" + m.text + ")";
}

}  // namespace

Session::Session(std::unique_ptr<platform::MessageLink> link, SessionRole role,
                 std::string clientName)
    : link_(std::move(link)), role_(std::move(role)), clientName_(std::move(clientName)) {}

void Session::Send(const Message& message) {
    link_->Send(Format(message));
}

// The first call wins, so a later failure cannot replace the reason, winner or stop word already
// stored.
void Session::End(std::string why, std::optional<Side> winner, std::string stopWord) {
    if (phase_ == Phase::Over) return;
    phase_ = Phase::Over;
    why_ = std::move(why);
    winner_ = winner;
    stopWord_ = std::move(stopWord);
    link_->Close();
}

void Session::Poll(uint32_t nowMs) {
    if (phase_ == Phase::Over) return;
    // Zero stands for no poll yet; without the test the first update would take the whole clock
    // reading as elapsed time.
    if (lastPollMs_ != 0) delay_.Update(nowMs - lastPollMs_);
    lastPollMs_ = nowMs;
    if (!heardAny_) lastHeardMs_ = nowMs;  // silence counts from the first poll
    // Leaving Connecting below makes this run once, so hello goes out a single time, ahead of host
    // or join.
    if (phase_ == Phase::Connecting && link_->Now() == platform::MessageLink::State::Open) {
        Message hello = Of(Message::Kind::hello);
        hello.number = kProtocolVersion;
        hello.text = clientName_;
        Send(hello);
        if (role_.host) {
            Send(Of(Message::Kind::host));
        } else {
            Message join = Of(Message::Kind::join);
            join.text = role_.code;
            Send(join);
        }
        phase_ = Phase::Greeting;
    }
    // Lines are handled before the closed link is looked at, so a reason the server sent just
    // before closing is the one the player sees.
    for (const std::string& line : link_->Receive()) {
        heardAny_ = true;
        lastHeardMs_ = nowMs;
        const Parsed parsed = ParseServerMessage(line);
        if (!parsed.message)
            return End("the server sent what the game cannot read: " + parsed.error);
        Handle(*parsed.message, nowMs);
        // Handle may have ended the session; the lines left in this batch are then dropped.
        if (phase_ == Phase::Over) return;
    }
    if (link_->Now() == platform::MessageLink::State::Closed)
        return End(link_->Why().empty() ? "the connection to the server closed" : link_->Why());
    // The unsigned difference stays right when the 32-bit clock wraps round to zero.
    if (phase_ != Phase::Connecting && nowMs - lastPingMs_ >= kPingEveryMs) {
        Message ping = Of(Message::Kind::ping);
        ping.number = nowMs;
        Send(ping);
        lastPingMs_ = nowMs;
    }
    if (phase_ != Phase::Connecting && nowMs - lastHeardMs_ >= kSilenceMs)
        return End("the server has said nothing for ten seconds");
    // Comes after the receive loop, so a match whose start arrived in this poll can send passes at
    // once.
    if (phase_ == Phase::Playing && lockstep_ && !ended_)
        for (PassMessage& m : lockstep_->Due(delay_.Passes())) {
            Message pass = Of(Message::Kind::pass);
            pass.pass = m.pass;
            pass.commands = std::move(m.commands);
            Send(pass);
        }
}

void Session::Handle(const Message& m, uint32_t nowMs) {
    using K = Message::Kind;
    switch (m.kind) {
        case K::welcome:
            return;
        case K::hosted:
            code_ = m.text;
            phase_ = Phase::Waiting;
            return;
        case K::start:
            start_ =
                MatchStart{static_cast<uint32_t>(m.number), m.side.value_or(Side::blue), m.seconds};
            side_ = start_->side;
            // A rematch gets a fresh lockstep, and the per-match flags and pause count below start
            // over with it.
            lockstep_.emplace(*side_);
            ended_ = false;
            againAsked_ = false;
            pausesGiven_ = 0;
            phase_ = Phase::Playing;
            return;
        case K::pass:
            // Passes are still taken after this game sent its end, as the phase stays Playing
            // until the server's "ended".
            if (!lockstep_ || phase_ != Phase::Playing) return;
            if (const std::optional<LockstepError> error =
                    lockstep_->Received({m.pass, m.commands}))
                End("the server relayed passes out of order: " + error->why);
            return;
        case K::pong:
            // The number is this clock's reading echoed back; one later than now would make the
            // subtraction wrap, so it gives no round trip.
            if (m.number <= nowMs) {
                rttMs_ = static_cast<int>(nowMs - m.number);
                delay_.OwnRoundTrip(rttMs_);
            }
            return;
        case K::peerRtt:
            delay_.PeerRoundTrip(static_cast<double>(m.number));
            return;
        case K::desync:
            return End("the two games no longer agree (pass " + std::to_string(m.pass) +
                           "): the match is stopped",
                       std::nullopt, "desync");
        case K::ended:
            if (m.text == "finished") {
                phase_ = Phase::Finished;
                ++matchesFinished_;
                // Sends the request Again stored earlier and clears it, so it goes out once.
                if (std::exchange(againAsked_, false)) Send(Of(Message::Kind::again));
                return;
            }
            // The side named is the one that left, so the other wins: "forfeit" with red gives
            // winner blue and stop word "forfeit-red".
            if (m.text == "forfeit" && m.side)
                return End(EndedWords(m, side_.value_or(Side::blue)), Other(*m.side),
                           "forfeit-" + std::string(SideName(*m.side)));
            return End(EndedWords(m, side_.value_or(Side::blue)), std::nullopt,
                       m.text == "server-closing" ? "server-closing" : "connection-lost");
        case K::refused:
            return End(m.text == "no-such-match" ? "no match waits under that code"
                                                 : "the server refused: " + m.text);
        default:
            return End("the server sent a message only a game sends");
    }
}

bool Session::Give(const Command& command) {
    if (!lockstep_ || phase_ != Phase::Playing || ended_) return false;
    // Only pauses are counted: the third makes 3 > 3 false and passes, the fourth is refused.
    // Orders and resumes leave the count alone.
    if (command.kind == Command::Kind::pause && ++pausesGiven_ > kPausesPerMatch) return false;
    lockstep_->Give(command);
    return true;
}

std::optional<PassToStep> Session::TakePass() {
    if (!lockstep_ || phase_ != Phase::Playing || ended_) return std::nullopt;
    return lockstep_->Step();
}

bool Session::WaitingForOther() const {
    return lockstep_ && phase_ == Phase::Playing && !ended_ && lockstep_->WaitingForOther();
}

void Session::Stepped(int64_t pass, uint64_t digest) {
    if (!IsDigestPass(pass) || phase_ != Phase::Playing) return;
    Message m = Of(Message::Kind::digest);
    m.pass = pass;
    m.digest = digest;
    Send(m);
}

// Setting ended_ stops stepping and sending passes, and makes a second call do nothing; the phase
// moves to Finished only on the server's word.
void Session::MatchEnded(int64_t pass, uint64_t digest) {
    if (phase_ != Phase::Playing || ended_) return;
    ended_ = true;
    Message m = Of(Message::Kind::end);
    m.pass = pass;
    m.digest = digest;
    Send(m);
}

void Session::Again() {
    if (phase_ == Phase::Finished) {
        Send(Of(Message::Kind::again));
    } else if (phase_ == Phase::Playing && ended_) {
        againAsked_ = true;  // the end picture shows before the server has both ends
    }
}

// The leave message must go before End, which closes the link.
void Session::Leave() {
    if (phase_ == Phase::Over) return;
    Send(Of(Message::Kind::leave));
    // Only a match this game has not played to its end is forfeited: after its end the other
    // game's end says how the match ended, and between matches nobody wins.
    if (phase_ == Phase::Playing && !ended_ && side_)
        return End("you left", Other(*side_), "forfeit-" + std::string(SideName(*side_)));
    End("you left");
}

}  // namespace salvo::net
