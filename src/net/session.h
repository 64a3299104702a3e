// One player's side of a network match, from connecting to the server to the match's end: the
// protocol's messages in and out (docs/protocol.md), the lockstep of the passes, the input
// delay from the round trips, and what to tell the player. The game's loop calls Poll every
// frame and never waits on the network.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "net/input_delay.h"
#include "net/lockstep.h"
#include "net/protocol.h"
#include "platform/net/message_link.h"

namespace salvo::net {

/// What the player asked for: host a match, or join the one a friend's code names.
struct SessionRole {
    bool host = true;
    std::string code;  ///< joining: the code as the server wrote it (NormalizeInviteCode)
};

/// What `start` told both games.
struct MatchStart {
    uint32_t seed = 0;
    Side side = Side::blue;
    int seconds = kMatchSecondsMax;
};

class Session {
  public:
    enum class Phase {
        Connecting,  ///< the link is not open yet
        Greeting,    ///< hello sent, host or join to follow
        Waiting,     ///< hosted: waiting for a friend to join with the code
        Playing,     ///< a match is on
        Finished,    ///< the match ended in the same pass for both ("ended finished")
        Over,        ///< the session is over: Why() says how
    };

    /// Silence from the server for this long ends the session (it pings every second).
    static constexpr uint32_t kSilenceMs = 10'000;
    static constexpr uint32_t kPingEveryMs = 1'000;
    static constexpr int kPausesPerMatch = 3;

    Session(std::unique_ptr<platform::MessageLink> link, SessionRole role,
            std::string clientName = "desktop");

    /// Reads what arrived, answers it, pings; `nowMs` is the game's real clock.
    void Poll(uint32_t nowMs);

    Phase Now() const { return phase_; }
    /// Hosting: the code to tell a friend, once the server gave it.
    const std::string& Code() const { return code_; }
    /// A new match began (first, or after `again`): its start, once; nothing otherwise.
    std::optional<MatchStart> TakeStart() { return std::exchange(start_, std::nullopt); }
    /// Over: why, in a player's words; the winner if a side forfeited.
    const std::string& Why() const { return why_; }
    std::optional<Side> Winner() const { return winner_; }
    /// Over: how a recording's last line says it broke off (forfeit-blue, forfeit-red, desync,
    /// server-closing, connection-lost).
    const std::string& StopWord() const { return stopWord_; }

    // During a match.
    /// The local player's command, in the next pass message not yet sent. A pause beyond the
    /// three a side has in a match is not sent: false, as outside a match.
    bool Give(const Command& command);
    /// The next pass to step, with both sides' commands, once both are here.
    std::optional<PassToStep> TakePass();
    /// Whether the match waits for the other side's passes now.
    bool WaitingForOther() const;
    /// Pass `pass` was stepped; `digest` is the match's after it (sent every 60th pass).
    void Stepped(int64_t pass, uint64_t digest);
    /// The match reached its end in pass `pass` with this digest.
    void MatchEnded(int64_t pass, uint64_t digest);
    /// After the end: play another match with the same sides. Asked once this game has sent
    /// its end, it goes to the server when the server has both ends ("ended finished").
    void Again();
    /// The player leaves: the session is over. A forfeit only before this game's end.
    void Leave();

    int InputDelayPasses() const { return delay_.Passes(); }
    /// The matches of this session both games played to their end ("ended finished").
    int MatchesFinished() const { return matchesFinished_; }
    /// The last round trip to the server, in ms (none yet: -1).
    int RoundTripMs() const { return rttMs_; }

  private:
    void Send(const Message& message);
    void Handle(const Message& message, uint32_t nowMs);
    void End(std::string why, std::optional<Side> winner = std::nullopt,
             std::string stopWord = "connection-lost");

    std::unique_ptr<platform::MessageLink> link_;
    SessionRole role_;
    std::string clientName_;
    Phase phase_ = Phase::Connecting;
    std::string code_;
    std::optional<MatchStart> start_;
    std::optional<Side> side_;
    std::optional<Lockstep> lockstep_;
    InputDelay delay_;
    std::string why_;
    std::optional<Side> winner_;
    std::string stopWord_;
    uint32_t lastHeardMs_ = 0;
    uint32_t lastPingMs_ = 0;
    uint32_t lastPollMs_ = 0;
    bool heardAny_ = false;
    int rttMs_ = -1;
    bool ended_ = false;       ///< this game sent its end: no more passes
    bool againAsked_ = false;  ///< the player asked for another match before "ended finished"
    int pausesGiven_ = 0;      ///< this match's; a fourth would break the server's rule
    int matchesFinished_ = 0;
};

}  // namespace salvo::net
