#include "server/server.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/invite_code.h"
#include "net/protocol.h"
#include "server/recordings.h"
#include "server/site.h"

namespace salvo::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using net::Message;
using net::Side;

/// How far a side's passes may run ahead of the other's: a game never sends more than its
/// input delay (at most 60 passes) ahead of the pass it steps, and steps none the other side
/// has not sent.
constexpr int64_t kMaxLead = 120;
/// How many passes after a digest's pass its digest may come (the game steps the pass its
/// input delay after sending it).
constexpr int64_t kDigestLag = 240;
constexpr int kMaxPauses = 3;
/// The message rate: a bucket of 600 refilled by 120 a second (a game sends 60 passes, a
/// digest and a ping or two a second; the bucket holds what a stalled network lets through
/// at once).
constexpr double kBucket = 600;
constexpr double kRefillPerSecond = 120;
/// What may wait to be sent to a client that does not read: beyond it the client is closed.
constexpr std::size_t kMaxQueuedBytes = 64 * 1024;
constexpr auto kPingEvery = std::chrono::seconds(1);
/// How long a side that left after its end waits for the other's: the other game is at most
/// its input delay (a second) behind and holds every pass it needs to reach the end.
constexpr auto kEndWait = std::chrono::seconds(5);
constexpr auto kCloseGrace = std::chrono::seconds(3);
constexpr std::size_t kHeaderLimit = 8 * 1024;

void SystemRandom(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("the system's random source fails");
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

class Player;
class Match;
class HttpSession;

}  // namespace

struct Server::State : std::enable_shared_from_this<Server::State> {
    State(asio::io_context& io, ServerOptions options, std::ostream& log)
        : io(io),
          options(std::move(options)),
          log(log),
          acceptor(io),
          ticker(io),
          stopTimer(io),
          recordings(this->options.recordings, this->options.instance,
                     this->options.recordingsMaxBytes, log) {}

    asio::io_context& io;
    ServerOptions options;
    std::ostream& log;
    tcp::acceptor acceptor;
    asio::steady_timer ticker;
    asio::steady_timer stopTimer;
    RecordingStore recordings;
    std::filesystem::path siteRoot;                                   ///< canonical; empty: no site
    std::unordered_map<std::string, std::shared_ptr<Match>> waiting;  ///< by code
    std::unordered_set<Player*> players;
    std::unordered_set<HttpSession*> httpSessions;
    int connections = 0;  ///< open TCP connections, HTTP and WebSocket
    bool stopping = false;
    std::function<void()> stopped;  ///< called once every connection is gone after Stop

    void Accept();
    void Tick();
    std::string NewCode();
};

namespace {

using State = Server::State;

// One open connection counted against --max-connections, from accept to close.
class Slot {
  public:
    explicit Slot(std::shared_ptr<State> state) : state_(std::move(state)) {
        ++state_->connections;
    }
    Slot(Slot&& other) noexcept : state_(std::move(other.state_)) {}
    Slot& operator=(Slot&&) = delete;
    ~Slot() {
        if (state_) --state_->connections;
    }

  private:
    std::shared_ptr<State> state_;
};

// ---- a player's WebSocket ------------------------------------------------------------------

class Player : public std::enable_shared_from_this<Player> {
  public:
    Player(std::shared_ptr<State> state, beast::tcp_stream&& stream, Slot slot)
        : state_(std::move(state)), ws_(std::move(stream)), slot_(std::move(slot)) {
        state_->players.insert(this);
    }
    ~Player() { state_->players.erase(this); }

    void Accept(http::request<http::empty_body> request);
    void Send(std::string line);
    /// Closes the connection; a side in a match leaves it (the other wins).
    void Close(websocket::close_code code, std::string reason);
    /// Closes the connection for a match that has already let it go.
    void CloseFromMatch(websocket::close_code code, std::string reason) {
        match_.reset();
        Close(code, std::move(reason));
    }
    void Joined(std::shared_ptr<Match> match, Side side) {
        match_ = std::move(match);
        side_ = side;
    }
    /// The server's upkeep, a few times a second: hello and silence deadlines, pings, the
    /// match's own deadline.
    void Tick(Clock::time_point now);
    void ForceClose() { beast::get_lowest_layer(ws_).close(); }
    bool Open() const { return beast::get_lowest_layer(ws_).socket().is_open(); }
    bool InMatch() const { return match_ != nullptr; }
    void ServerClosing();

  private:
    void Read();
    void OnRead(beast::error_code ec);
    void Handle(const Message& message, std::string_view line);
    void Violation(std::string reason) { Close(websocket::close_code::policy_error, reason); }
    void Detach(std::string_view why);
    void Write();
    void StartClose();
    bool TakeToken(Clock::time_point now);

    std::shared_ptr<State> state_;
    websocket::stream<beast::tcp_stream> ws_;
    Slot slot_;
    beast::flat_buffer in_;
    std::deque<std::string> out_;
    std::size_t outBytes_ = 0;
    bool writing_ = false;
    bool pinging_ = false;  ///< a ping frame is being written
    bool pingOut_ = false;  ///< a ping is waiting for its pong
    bool closing_ = false;
    bool closeStarted_ = false;
    bool greeted_ = false;
    bool placed_ = false;  ///< has hosted or joined: a connection does either once
    websocket::close_reason closeReason_;
    Clock::time_point opened_ = Clock::now();
    Clock::time_point heard_ = opened_;
    Clock::time_point closingSince_{};
    Clock::time_point pingSent_{};
    double tokens_ = kBucket;
    Clock::time_point tokensAt_ = opened_;
    std::shared_ptr<Match> match_;
    Side side_ = Side::blue;
};

// ---- a match -------------------------------------------------------------------------------

class Match : public std::enable_shared_from_this<Match> {
  public:
    enum class Phase { waiting, playing, over, closed };

    Match(State& state, std::string code) : state_(state), code_(std::move(code)) {}
    const std::string& Code() const { return code_; }
    Phase Now() const { return phase_; }

    void Host(Player* host) { sides_[0].player = host; }
    void Join(Player* guest) {
        sides_[1].player = guest;
        Begin();
    }
    /// A message of the match from a side; an error (the side breaks a rule) or empty.
    std::string Arrive(Side side, const Message& message, std::string_view line);
    /// The side's connection is going (left, silent, broke a rule, gone).
    void Left(Side side);
    /// The match's deadline: the end awaited of a side since the other left after its own.
    void Tick(Clock::time_point now);
    void ServerClosing();
    void PeerRtt(Side side, int64_t ms) {
        if (phase_ == Phase::playing && Other(side).player) {
            Other(side).player->Send("peer-rtt " + std::to_string(ms));
        }
    }

  private:
    struct SideState {
        Player* player = nullptr;
        int64_t nextPass = 0;
        int64_t nextDigest = net::kDigestEvery;
        std::deque<std::pair<int64_t, uint64_t>> digests;   ///< sent, not yet compared
        std::deque<std::pair<int64_t, std::string>> lines;  ///< commands not yet recorded
        int pauses = 0;
        std::optional<std::pair<int64_t, uint64_t>> end;
        bool again = false;
    };
    SideState& Of(Side side) { return sides_[side == Side::blue ? 0 : 1]; }
    SideState& Other(Side side) { return Of(net::Other(side)); }

    void Begin();
    std::string OnPass(Side side, const Message& message, std::string_view line);
    std::string OnDigest(Side side, const Message& message);
    std::string OnEnd(Side side, const Message& message);
    /// Writes what both sides have sent, in pass order, with the digests as they agree;
    /// a disagreement ends the match.
    void Record();
    void WriteLinesUpTo(int64_t pass);
    void Desync(int64_t pass);
    /// The side left, fell silent or broke a rule before its end, or its end never came after
    /// the other side left at its own: the other wins.
    void Forfeit(Side side, std::string_view reason);
    void Stop(std::string_view why);
    void CloseBoth(websocket::close_code code, std::string_view reason);
    int64_t BothSent() const { return std::min(sides_[0].nextPass, sides_[1].nextPass) - 1; }
    /// The last pass of the match both sides have sent: passes beyond an end are no part of it.
    int64_t LastPass() const;

    State& state_;
    std::string code_;
    Phase phase_ = Phase::waiting;
    std::array<SideState, 2> sides_;
    std::unique_ptr<MatchRecording> recording_;
    int64_t recordedDigest_ = 0;  ///< the last digest pass written
    int64_t recordedPass_ = -1;   ///< the last pass whose commands are written
    /// A side left after its end: the other's end must come by then.
    std::optional<Clock::time_point> endDue_;
};

void Match::Begin() {
    uint32_t seed = 0;
    SystemRandom(&seed, sizeof seed);
    for (SideState& s : sides_) {
        SideState fresh;
        fresh.player = s.player;
        s = std::move(fresh);
    }
    recordedDigest_ = 0;
    recordedPass_ = -1;
    endDue_.reset();
    phase_ = Phase::playing;
    recording_ = state_.recordings.Open(seed, state_.options.matchSeconds);
    const std::string tail = " " + std::to_string(state_.options.matchSeconds);
    sides_[0].player->Send("start " + std::to_string(seed) + " blue" + tail);
    sides_[1].player->Send("start " + std::to_string(seed) + " red" + tail);
}

std::string Match::Arrive(Side side, const Message& message, std::string_view line) {
    using Kind = Message::Kind;
    if (message.kind == Kind::again) {
        if (phase_ != Phase::over) return "again comes after the match's end";
        Of(side).again = true;
        if (sides_[0].again && sides_[1].again) Begin();
        return {};
    }
    if (phase_ != Phase::playing) return "no match is being played";
    switch (message.kind) {
        case Kind::pass:
            return OnPass(side, message, line);
        case Kind::digest:
            return OnDigest(side, message);
        case Kind::end:
            return OnEnd(side, message);
        default:
            return "not a message of the match";
    }
}

std::string Match::OnPass(Side side, const Message& message, std::string_view line) {
    SideState& me = Of(side);
    if (me.end) return "a pass after the side's end";
    if (message.pass != me.nextPass) return "passes go in order from 0";
    if (message.pass - Other(side).nextPass >= kMaxLead) return "too far ahead of the other side";
    if (message.pass >= me.nextDigest + kDigestLag) return "a digest is missing";
    for (const net::Command& command : message.commands) {
        if (command.kind == net::Command::Kind::pause && ++me.pauses > kMaxPauses) {
            return "a fourth pause in one match";
        }
    }
    me.nextPass = message.pass + 1;
    // The commands as the side wrote them: the reader takes one way of writing only.
    const std::size_t head = line.find(' ', 5);  // after "pass P"
    const std::string_view commands =
        head == std::string_view::npos ? std::string_view{} : line.substr(head + 1);
    std::string relayed = "pass " + std::to_string(message.pass);
    relayed += side == Side::blue ? " blue" : " red";
    if (!commands.empty()) {
        relayed += ' ';
        relayed += commands;
        me.lines.emplace_back(message.pass, std::string(commands));
    }
    // The other side may have left after its end: this side's last passes reach nobody.
    if (Player* other = Other(side).player) other->Send(std::move(relayed));
    Record();
    return {};
}

std::string Match::OnDigest(Side side, const Message& message) {
    SideState& me = Of(side);
    if (me.end) return "a digest after the side's end";
    if (message.pass != me.nextDigest) return "digests go in order: 60, 120, ...";
    if (message.pass >= me.nextPass) return "a digest before its pass";
    me.nextDigest += net::kDigestEvery;
    me.digests.emplace_back(message.pass, message.digest);
    Record();
    return {};
}

std::string Match::OnEnd(Side side, const Message& message) {
    SideState& me = Of(side);
    if (me.end) return "a second end";
    if (message.pass >= me.nextPass) return "an end before its pass";
    if (me.nextDigest <= message.pass) return "a digest is missing before the end";
    me.end = {message.pass, message.digest};
    const SideState& other = Other(side);
    if (!other.end) return {};
    if (*other.end != *me.end) {
        Desync(std::min(other.end->first, me.end->first));
        return {};
    }
    // Both games ended in the same pass with the same digest: the match is played.
    const int64_t last = me.end->first;
    Record();
    if (phase_ != Phase::playing) return {};
    WriteLinesUpTo(last);
    if (recording_) {
        recording_->Line(std::to_string(last) + " end " + net::DigestHex(me.end->second));
        recording_->Finish();
        recording_.reset();
    }
    phase_ = Phase::over;
    for (SideState& s : sides_) {
        if (s.player) s.player->Send("ended finished");
    }
    // A side that left after its end is told of as a side leaving between matches.
    for (const Side s : {Side::blue, Side::red}) {
        if (!Of(s).player) {
            Left(s);
            break;
        }
    }
    return {};
}

void Match::WriteLinesUpTo(int64_t pass) {
    auto& blue = sides_[0].lines;
    auto& red = sides_[1].lines;
    while (true) {
        const bool b = !blue.empty() && blue.front().first <= pass;
        const bool r = !red.empty() && red.front().first <= pass;
        if (!b && !r) break;
        // Blue's commands of a pass before red's.
        const bool takeBlue = b && (!r || blue.front().first <= red.front().first);
        auto& from = takeBlue ? blue : red;
        if (recording_) {
            recording_->Line(std::to_string(from.front().first) + (takeBlue ? " blue " : " red ") +
                             from.front().second);
        }
        from.pop_front();
    }
    recordedPass_ = std::max(recordedPass_, pass);
}

int64_t Match::LastPass() const {
    int64_t last = BothSent();
    for (const SideState& s : sides_) {
        if (s.end) last = std::min(last, s.end->first);
    }
    return last;
}

void Match::Record() {
    while (phase_ == Phase::playing) {
        const int64_t nextDigest = recordedDigest_ + net::kDigestEvery;
        WriteLinesUpTo(std::min(LastPass(), nextDigest));
        auto& blue = sides_[0].digests;
        auto& red = sides_[1].digests;
        if (blue.empty() || red.empty()) return;
        // Both are the digest of nextDigest: each side sends them in order, after the pass.
        const uint64_t digest = blue.front().second;
        if (digest != red.front().second) {
            Desync(nextDigest);
            return;
        }
        blue.pop_front();
        red.pop_front();
        if (recording_) {
            recording_->Line(std::to_string(nextDigest) + " digest " + net::DigestHex(digest));
            recording_->Flush();
        }
        recordedDigest_ = nextDigest;
    }
}

void Match::Desync(int64_t pass) {
    const std::string message = "desync " + std::to_string(pass);
    for (SideState& s : sides_) {
        if (s.player) s.player->Send(message);
    }
    WriteLinesUpTo(std::min(pass, BothSent()));
    Stop("desync");
    state_.log << "salvo-server: a match ended in a desync at pass " << pass << std::endl;
    CloseBoth(websocket::close_code::normal, "desync");
}

void Match::Stop(std::string_view why) {
    phase_ = Phase::closed;
    if (!recording_) return;
    recording_->Line(std::to_string(std::max<int64_t>(recordedPass_, 0)) + " stop " +
                     std::string(why));
    recording_->Finish();
    recording_.reset();
}

void Match::CloseBoth(websocket::close_code code, std::string_view reason) {
    for (SideState& s : sides_) {
        if (Player* p = std::exchange(s.player, nullptr))
            p->CloseFromMatch(code, std::string(reason));
    }
}

void Match::Forfeit(Side side, std::string_view reason) {
    const std::string name(net::SideName(side));
    WriteLinesUpTo(LastPass());
    Stop("forfeit-" + name);
    // The other side, and this one if it is still here (its end never came).
    for (SideState& s : sides_) {
        if (s.player) s.player->Send("ended forfeit " + name);
    }
    CloseBoth(websocket::close_code::normal, reason);
}

void Match::Left(Side side) {
    const Phase was = phase_;
    Of(side).player = nullptr;
    SideState& other = Other(side);
    const std::string name(net::SideName(side));
    switch (was) {
        case Phase::waiting:
            state_.waiting.erase(code_);
            phase_ = Phase::closed;
            return;
        case Phase::playing:
            // A game that has said its end has played the match: the other game's end, which
            // it holds every pass to reach, says how it ended. Not waited for forever.
            if (Of(side).end && other.player) {
                endDue_ = Clock::now() +
                          std::min<Clock::duration>(
                              kEndWait, std::chrono::milliseconds(state_.options.silenceMs));
                return;
            }
            return Forfeit(side, "the other side left");
        case Phase::over:
            phase_ = Phase::closed;
            if (other.player) other.player->Send("ended left " + name);
            break;
        case Phase::closed:
            return;
    }
    CloseBoth(websocket::close_code::normal, "the other side left");
}

void Match::Tick(Clock::time_point now) {
    if (phase_ != Phase::playing || !endDue_ || now < *endDue_) return;
    for (const Side side : {Side::blue, Side::red}) {
        if (Of(side).player && !Of(side).end) {
            state_.log << "salvo-server: " << net::SideName(side)
                       << " did not end its match after the other side left at its end"
                       << std::endl;
            return Forfeit(side, "its end did not come");
        }
    }
}

void Match::ServerClosing() {
    if (phase_ == Phase::closed) return;
    if (phase_ == Phase::waiting) state_.waiting.erase(code_);
    if (phase_ == Phase::playing) {
        WriteLinesUpTo(LastPass());
        Stop("server-closing");
    }
    phase_ = Phase::closed;
    for (SideState& s : sides_) {
        if (s.player) s.player->Send("ended server-closing");
    }
    CloseBoth(websocket::close_code::going_away, "the server is closing");
}

// ---- the player's connection ---------------------------------------------------------------

void Player::Accept(http::request<http::empty_body> request) {
    beast::get_lowest_layer(ws_).expires_never();  // the WebSocket keeps its own times
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::milliseconds(state_->options.helloMs);
    timeouts.idle_timeout = websocket::stream_base::none();  // silence is the server's own
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.read_message_max(net::kMaxMessageBytes);
    ws_.auto_fragment(false);
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
        response.set(http::field::server, "salvo-server");
    }));
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
        if (kind != websocket::frame_type::pong || !pingOut_) return;
        pingOut_ = false;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pingSent_);
        if (match_) match_->PeerRtt(side_, ms.count());
    });
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return;
        self->heard_ = Clock::now();
        self->Read();
    });
}

void Player::Read() {
    ws_.async_read(
        in_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

bool Player::TakeToken(Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - tokensAt_).count();
    tokensAt_ = now;
    tokens_ = std::min(kBucket, tokens_ + seconds * kRefillPerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

void Player::OnRead(beast::error_code ec) {
    if (ec) {
        // Closed, broken or too big (Beast answers that with close code 1009): gone.
        Detach("gone");
        closing_ = true;
        return;
    }
    if (!closing_) {
        const auto now = Clock::now();
        heard_ = now;
        const std::string line = beast::buffers_to_string(in_.data());
        if (!ws_.got_text()) {
            Violation("messages are text frames");
        } else if (!TakeToken(now)) {
            Violation("too many messages");
        } else {
            const net::Parsed parsed = net::ParseClientMessage(line);
            if (!parsed.message) {
                Violation(parsed.error);
            } else {
                Handle(*parsed.message, line);
            }
        }
    }
    in_.consume(in_.size());
    Read();  // until the close completes, what comes is read and dropped
}

void Player::Handle(const Message& message, std::string_view line) {
    using Kind = Message::Kind;
    if (!greeted_) {
        if (message.kind != Kind::hello) return Violation("hello first");
        greeted_ = true;
        if (message.number != net::kProtocolVersion) {
            Send("refused version");
            return Close(websocket::close_code::normal, "another version of the protocol");
        }
        Send("welcome " + std::to_string(net::kProtocolVersion));
        return;
    }
    switch (message.kind) {
        case Kind::hello:
            return Violation("a second hello");
        case Kind::ping:
            return Send("pong " + std::to_string(message.number));
        case Kind::leave:
            return Close(websocket::close_code::normal, "left");
        case Kind::host: {
            if (placed_) return Violation("a connection hosts or joins once");
            placed_ = true;
            auto match = std::make_shared<Match>(*state_, state_->NewCode());
            match->Host(this);
            state_->waiting.emplace(match->Code(), match);
            Joined(match, Side::blue);
            return Send("hosted " + match->Code());
        }
        case Kind::join: {
            if (placed_) return Violation("a connection hosts or joins once");
            placed_ = true;
            const auto found = state_->waiting.find(message.text);
            if (found == state_->waiting.end()) {
                // One try a connection: a code cannot be guessed by trying many.
                Send("refused no-such-match");
                return Close(websocket::close_code::normal, "no such match");
            }
            const std::shared_ptr<Match> match = found->second;
            state_->waiting.erase(found);
            Joined(match, Side::red);
            match->Join(this);
            return;
        }
        default:
            break;
    }
    if (!match_) return Violation("not in a match");
    // The side is this connection's own: whatever a message says, it commands no other. The
    // match may end inside and let go of this player: it is held here until it returns.
    const std::shared_ptr<Match> match = match_;
    const std::string error = match->Arrive(side_, message, line);
    if (!error.empty()) Violation(error);
}

void Player::Detach(std::string_view) {
    if (std::shared_ptr<Match> match = std::move(match_)) match->Left(side_);
}

void Player::Send(std::string line) {
    if (closing_) return;
    outBytes_ += line.size();
    out_.push_back(std::move(line));
    if (outBytes_ > kMaxQueuedBytes) {
        // Closed from the loop, not from inside the match that is sending.
        closing_ = true;  // nothing more is queued
        asio::post(state_->io, [self = shared_from_this()] {
            self->closing_ = false;
            self->Close(websocket::close_code::policy_error, "not reading its messages");
        });
        return;
    }
    if (!writing_) Write();
}

void Player::Write() {
    if (out_.empty() || writing_) return;
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(out_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        self->writing_ = false;
                        if (ec) {
                            self->out_.clear();
                            self->outBytes_ = 0;
                            return;
                        }
                        self->outBytes_ -= self->out_.front().size();
                        self->out_.pop_front();
                        if (!self->out_.empty()) {
                            self->Write();
                        } else if (self->closing_) {
                            self->StartClose();
                        }
                    });
}

void Player::Close(websocket::close_code code, std::string reason) {
    if (closing_) return;
    Detach("closed");
    closing_ = true;
    closingSince_ = Clock::now();
    // A close reason is at most 123 bytes.
    if (reason.size() > 120) reason.resize(120);
    closeReason_ = websocket::close_reason(code, reason);
    if (!writing_) StartClose();
}

void Player::StartClose() {
    if (closeStarted_ || writing_ || pinging_) return;
    closeStarted_ = true;
    ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) {});
}

void Player::ServerClosing() {
    if (match_) {
        const std::shared_ptr<Match> match = match_;
        match->ServerClosing();  // tells both sides
    } else if (greeted_) {
        Send("ended server-closing");
    }
    Close(websocket::close_code::going_away, "the server is closing");
}

void Player::Tick(Clock::time_point now) {
    if (closing_) {
        if (closingSince_ != Clock::time_point{} && now - closingSince_ > kCloseGrace) ForceClose();
        return;
    }
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - heard_);
    if (!greeted_ && now - opened_ > std::chrono::milliseconds(state_->options.helloMs)) {
        return Violation("no hello in time");
    }
    if (silent.count() > state_->options.silenceMs) return Violation("silent too long");
    if (match_) {
        const std::shared_ptr<Match> match = match_;  // it may let go of this player
        match->Tick(now);
        if (closing_) return;
    }
    if (match_ && !pingOut_ && !pinging_ && now - pingSent_ >= kPingEvery) {
        pingOut_ = true;
        pinging_ = true;
        pingSent_ = now;
        ws_.async_ping({}, [self = shared_from_this()](beast::error_code) {
            self->pinging_ = false;
            if (self->closing_) self->StartClose();
        });
    }
}

// ---- HTTP: the site, and the way to the WebSocket -----------------------------------------

class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(std::shared_ptr<State> state, tcp::socket socket, Slot slot)
        : state_(std::move(state)), stream_(std::move(socket)), slot_(std::move(slot)) {
        state_->httpSessions.insert(this);
    }
    ~HttpSession() { state_->httpSessions.erase(this); }
    void Read();
    void ForceClose() { stream_.close(); }
    bool Open() const { return stream_.socket().is_open(); }

  private:
    void OnRead(beast::error_code ec);
    void Serve(const http::request<http::empty_body>& request);
    template <class Body>
    void Write(http::response<Body>&& response);
    void Plain(http::status status, const http::request<http::empty_body>& request,
               std::string_view text);

    std::shared_ptr<State> state_;
    beast::tcp_stream stream_;
    Slot slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
};

void HttpSession::Read() {
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    stream_.expires_after(std::chrono::milliseconds(state_->options.helloMs));
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

bool IsPlayPath(std::string_view target) {
    // "/play" to host, "/play/CODE" to join: the code routes a proxy to the code's server.
    const std::string_view path = target.substr(0, target.find('?'));
    return path == "/play" || (path.starts_with("/play/") && path.size() <= 6 + 128);
}

void HttpSession::OnRead(beast::error_code ec) {
    if (ec) return;  // closed, timed out or not HTTP: the connection goes
    http::request<http::empty_body> request = parser_->release();
    if (websocket::is_upgrade(request)) {
        if (!IsPlayPath(request.target()) || state_->stopping) {
            return Plain(http::status::not_found, request, "no such WebSocket\n");
        }
        auto player = std::make_shared<Player>(state_, std::move(stream_), std::move(slot_));
        player->Accept(std::move(request));
        return;
    }
    Serve(request);
}

template <class Body>
void HttpSession::Write(http::response<Body>&& response) {
    auto held = std::make_shared<http::response<Body>>(std::move(response));
    held->set(http::field::server, "salvo-server");
    held->prepare_payload();
    http::async_write(stream_, *held,
                      [self = shared_from_this(), held](beast::error_code ec, std::size_t) {
                          if (ec || !held->keep_alive()) {
                              beast::error_code ignored;
                              self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                              return;
                          }
                          self->Read();
                      });
}

void HttpSession::Plain(http::status status, const http::request<http::empty_body>& request,
                        std::string_view text) {
    http::response<http::string_body> response{status, request.version()};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.keep_alive(request.keep_alive());
    if (status == http::status::method_not_allowed) response.set(http::field::allow, "GET, HEAD");
    if (request.method() != http::verb::head) response.body() = text;
    Write(std::move(response));
}

void HttpSession::Serve(const http::request<http::empty_body>& request) {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        return Plain(http::status::method_not_allowed, request, "only GET and HEAD\n");
    }
    if (IsPlayPath(request.target())) {
        return Plain(http::status::upgrade_required, request, "a WebSocket of salvo-server\n");
    }
    if (state_->siteRoot.empty()) return Plain(http::status::not_found, request, "not found\n");
    const auto file = ResolveSiteFile(state_->siteRoot, request.target());
    if (!file) return Plain(http::status::not_found, request, "not found\n");
    // A gzip copy beside the file (FILE.gz) goes to clients that take gzip, unless the file
    // changed after it was made: a stale copy would send the old program.
    std::filesystem::path chosen = *file;
    bool gzip = false;
    auto zipped = ResolveSiteFile(
        state_->siteRoot,
        std::string(request.target().substr(0, request.target().find_first_of("?#"))) + ".gz");
    if (zipped && !GzipCopyIsFresh(*file, *zipped)) zipped.reset();
    if (zipped && AcceptsGzip(request[http::field::accept_encoding])) {
        chosen = *zipped;
        gzip = true;
    }
    http::file_body::value_type body;
    beast::error_code ec;
    body.open(chosen.c_str(), beast::file_mode::scan, ec);
    if (ec) return Plain(http::status::not_found, request, "not found\n");
    const auto size = body.size();
    auto headers = [&](auto& response) {
        response.set(http::field::content_type, ContentTypeOf(*file));
        response.set("X-Content-Type-Options", "nosniff");
        // The page's service worker keeps the files of a version; the browser asks each time.
        response.set(http::field::cache_control, "no-cache");
        if (zipped) response.set(http::field::vary, "Accept-Encoding");
        if (gzip) response.set(http::field::content_encoding, "gzip");
        response.keep_alive(request.keep_alive());
    };
    if (request.method() == http::verb::head) {
        http::response<http::empty_body> response{http::status::ok, request.version()};
        headers(response);
        response.content_length(size);
        auto held = std::make_shared<http::response<http::empty_body>>(std::move(response));
        held->set(http::field::server, "salvo-server");
        http::async_write(stream_, *held,
                          [self = shared_from_this(), held](beast::error_code e, std::size_t) {
                              if (!e && held->keep_alive()) self->Read();
                          });
        return;
    }
    http::response<http::file_body> response{std::piecewise_construct,
                                             std::make_tuple(std::move(body)),
                                             std::make_tuple(http::status::ok, request.version())};
    headers(response);
    Write(std::move(response));
}

}  // namespace

// ---- the server ----------------------------------------------------------------------------

std::string State::NewCode() {
    while (true) {
        std::array<uint8_t, net::kCodeRandomBytes> random{};
        SystemRandom(random.data(), random.size());
        std::string code = net::MakeInviteCode(options.instance, random);
        if (!waiting.contains(code)) return code;
    }
}

void State::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (stopping || ec == asio::error::operation_aborted) return;
            // Out of descriptors and the like: try again shortly, never spin.
            auto wait = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(50));
            wait->async_wait([this, wait](beast::error_code) { Accept(); });
            return;
        }
        if (connections < options.maxConnections && !stopping) {
            // A pass is a few bytes that must leave at once, not wait for the last one's ack.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto self = shared_from_this();
            std::make_shared<HttpSession>(self, std::move(socket), Slot(self))->Read();
        }
        // Beyond the limit the socket closes here, unanswered.
        Accept();
    });
}

void State::Tick() {
    const auto now = Clock::now();
    std::vector<std::shared_ptr<Player>> players;
    players.reserve(this->players.size());
    for (Player* p : this->players) players.push_back(p->shared_from_this());
    for (const auto& p : players) p->Tick(now);
    // Stopping, the server is done once no connection is open; an object a last handler still
    // holds on a closed socket does not count.
    const auto open = [](const auto* connection) { return connection->Open(); };
    if (stopping && std::none_of(this->players.begin(), this->players.end(), open) &&
        std::none_of(httpSessions.begin(), httpSessions.end(), open)) {
        stopTimer.cancel();
        if (auto done = std::exchange(stopped, nullptr)) done();
        return;
    }
    const int64_t everyMs =
        std::clamp<int64_t>(std::min(options.silenceMs, options.helloMs) / 5, 20, 250);
    ticker.expires_after(std::chrono::milliseconds(everyMs));
    ticker.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Tick();
    });
}

Server::Server(asio::io_context& io, ServerOptions options, std::ostream& log)
    : state_(std::make_shared<State>(io, std::move(options), log)) {}

Server::~Server() {
    beast::error_code ignored;
    state_->acceptor.close(ignored);
    state_->ticker.cancel();
    state_->stopTimer.cancel();
}

bool Server::Start() {
    State& s = *state_;
    if (!s.recordings.Prepare()) return false;
    if (!s.options.site.empty()) {
        std::error_code ec;
        s.siteRoot = std::filesystem::canonical(s.options.site, ec);
        if (ec || !std::filesystem::is_directory(s.siteRoot)) {
            s.log << "salvo-server: the site's folder " << s.options.site << " is not a folder"
                  << (ec ? ": " + ec.message() : std::string()) << std::endl;
            return false;
        }
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(s.options.address, ec);
    if (ec) {
        s.log << "salvo-server: " << s.options.address << " is not an address" << std::endl;
        return false;
    }
    const tcp::endpoint endpoint(address, s.options.port);
    auto fail = [&](std::string_view what) {
        s.log << "salvo-server: cannot " << what << " " << s.options.address << " port "
              << s.options.port << ": " << ec.message() << std::endl;
        return false;
    };
    s.acceptor.open(endpoint.protocol(), ec);
    if (ec) return fail("open");
    s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    s.acceptor.bind(endpoint, ec);
    if (ec) return fail("listen on");
    s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail("listen on");
    s.Accept();
    s.Tick();
    return true;
}

tcp::endpoint Server::Endpoint() const {
    beast::error_code ec;
    return state_->acceptor.local_endpoint(ec);
}

void Server::Stop(std::function<void()> stopped) {
    State& s = *state_;
    if (s.stopping) return;
    s.stopping = true;
    s.stopped = std::move(stopped);
    beast::error_code ignored;
    s.acceptor.close(ignored);
    std::vector<std::shared_ptr<Player>> players;
    for (Player* p : s.players) players.push_back(p->shared_from_this());
    for (const auto& p : players) p->ServerClosing();
    std::vector<std::shared_ptr<HttpSession>> sessions;
    for (HttpSession* h : s.httpSessions) sessions.push_back(h->shared_from_this());
    for (const auto& h : sessions) h->ForceClose();
    // Whatever the clients do, every connection is gone a few seconds from now.
    s.stopTimer.expires_after(kCloseGrace + std::chrono::seconds(1));
    s.stopTimer.async_wait([state = state_](beast::error_code ec) {
        if (ec) return;
        std::vector<std::shared_ptr<Player>> left;
        for (Player* p : state->players) left.push_back(p->shared_from_this());
        for (const auto& p : left) p->ForceClose();
    });
}

}  // namespace salvo::server
