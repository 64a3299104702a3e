// A headless player of the network protocol for the end-to-end tests: it hosts or joins a
// match, plays it in lockstep with an input delay of a few passes, giving an order now and
// then, sends a digest of what it has played every 60 passes and its end, and expects the
// server to find both games agree. Its "digest" is a hash of every command both sides gave,
// in pass order: two bots that played the same commands agree.
//
// Usage: match_bot ADDRESS PORT host PASSES
//        match_bot ADDRESS PORT join CODE PASSES
// Prints "hosted CODE" (host) as soon as it has the code, then "finished SIDE SEED"; status 0
// when the match ended with "ended finished", 1 otherwise (with the reason on stderr).
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>

#include "net/protocol.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;
using salvo::net::Message;

constexpr int64_t kDelay = 3;

[[noreturn]] void Fail(const std::string& why) {
    std::cerr << "match_bot: " << why << std::endl;
    std::exit(1);
}

uint64_t Mix(uint64_t hash, std::string_view text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211u;
    return (hash ^ '\n') * 1099511628211u;
}

class Bot {
  public:
    Bot(const std::string& address, const std::string& port, const std::string& path) : ws_(io_) {
        tcp::resolver resolver(io_);
        boost::asio::connect(ws_.next_layer(), resolver.resolve(address, port));
        // Every read is bounded: a server or proxy that stays quiet fails the bot.
        const timeval limit{10, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ws_.handshake(address + ":" + port, path);
    }
    void Send(const std::string& line) {
        ws_.text(true);
        ws_.write(boost::asio::buffer(line));
    }
    Message Read() {
        while (true) {
            beast::flat_buffer buffer;
            beast::error_code ec;
            ws_.read(buffer, ec);
            if (ec) Fail("the connection ended: " + ec.message());
            const std::string line = beast::buffers_to_string(buffer.data());
            const auto parsed = salvo::net::ParseServerMessage(line);
            if (!parsed.message) Fail("the server said what the protocol does not: " + line);
            if (parsed.message->kind == Message::Kind::peerRtt) continue;
            if (parsed.message->kind == Message::Kind::desync ||
                parsed.message->kind == Message::Kind::refused ||
                (parsed.message->kind == Message::Kind::ended &&
                 parsed.message->text != "finished")) {
                Fail("the server said: " + line);
            }
            return *parsed.message;
        }
    }

  private:
    boost::asio::io_context io_;
    websocket::stream<tcp::socket> ws_;
};

// The commands a side gives in a pass: an order now and then, otherwise none.
std::string CommandsOf(salvo::net::Side side, int64_t pass) {
    if (side == salvo::net::Side::blue && pass % 7 == 3) {
        return "order 0,1 " + std::to_string(pass % 640) + " " + std::to_string(-(pass % 50));
    }
    if (side == salvo::net::Side::red && pass % 11 == 5) {
        return "order 5 " + std::to_string(2000 - pass % 300) + " 77";
    }
    return {};
}

std::string PassLine(salvo::net::Side side, int64_t pass) {
    const std::string commands = CommandsOf(side, pass);
    return "pass " + std::to_string(pass) + (commands.empty() ? "" : " " + commands);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) Fail("usage: match_bot ADDRESS PORT host PASSES | ADDRESS PORT join CODE PASSES");
    const std::string address = argv[1], port = argv[2], role = argv[3];
    const bool host = role == "host";
    if (!host && (role != "join" || argc < 6)) Fail("host or join CODE");
    const int64_t passes = std::stoll(argv[host ? 4 : 5]);
    const std::string code = host ? "" : argv[4];
    try {
        Bot bot(address, port, host ? "/play" : "/play/" + code);
        bot.Send("hello 1 bot");
        if (bot.Read().kind != Message::Kind::welcome) Fail("no welcome");
        bot.Send(host ? "host" : "join " + code);
        Message m = bot.Read();
        if (host) {
            if (m.kind != Message::Kind::hosted) Fail("not hosted");
            std::cout << "hosted " << m.text << std::endl;
            m = bot.Read();
        }
        if (m.kind != Message::Kind::start || !m.side) Fail("no start");
        const salvo::net::Side side = *m.side;
        const uint64_t seed = m.number;
        // Lockstep: passes go out kDelay ahead of the pass being stepped.
        for (int64_t p = 0; p < kDelay; ++p) bot.Send(PassLine(side, p));
        std::map<int64_t, std::string> theirs;
        uint64_t hash = 1469598103934665603u ^ seed;
        for (int64_t pass = 0; pass < passes; ++pass) {
            while (!theirs.contains(pass)) {
                const Message r = bot.Read();
                if (r.kind != Message::Kind::pass || r.side != salvo::net::Other(side)) {
                    Fail("a message other than the other side's pass: " + salvo::net::Format(r));
                }
                theirs[r.pass] = salvo::net::FormatCommands(r.commands);
            }
            const std::string mine = CommandsOf(side, pass);
            const bool blue = side == salvo::net::Side::blue;
            hash = Mix(Mix(hash, blue ? mine : theirs[pass]), blue ? theirs[pass] : mine);
            theirs.erase(pass);
            if (salvo::net::IsDigestPass(pass)) {
                bot.Send("digest " + std::to_string(pass) + " " + salvo::net::DigestHex(hash));
            }
            if (pass + 1 < passes) bot.Send(PassLine(side, pass + kDelay));
        }
        bot.Send("end " + std::to_string(passes - 1) + " " + salvo::net::DigestHex(hash));
        while (true) {
            const Message r = bot.Read();
            if (r.kind == Message::Kind::ended) break;  // "finished": Read fails on the others
            if (r.kind != Message::Kind::pass) Fail("after the end: " + salvo::net::Format(r));
        }
        bot.Send("leave");
        std::cout << "finished " << salvo::net::SideName(side) << " " << seed << std::endl;
        return 0;
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}
