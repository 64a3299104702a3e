// The link to the match server: messages both ways in order, a server that cannot be reached
// or that closes said in a player's words, and addresses as a player types them.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/message_link.h"

namespace salvo::platform {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

/// A server of one connection on 127.0.0.1 that answers each message with what `answer`
/// makes of it, on its own thread, blocking: enough for a test.
class OneConnectionServer {
  public:
    using Answer = std::function<std::vector<std::string>(const std::string&)>;
    // Port 0 lets the system pick a free port, which is then read back from the acceptor, so no
    // fixed number can clash. Listening starts before the thread does, so a client may connect as
    // soon as the constructor returns, even if Serve has not reached accept yet.
    explicit OneConnectionServer(Answer answer) : answer_(std::move(answer)) {
        acceptor_.open(tcp::v4());
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { Serve(); });
    }
    // The join waits for Serve to return, so the thread cannot outlive the acceptor, path and
    // answer function it uses. A test declares its link after the server, so the link is destroyed
    // first.
    ~OneConnectionServer() {
        beast::error_code ignored;
        acceptor_.close(ignored);
        thread_.join();
    }
    ServerAddress Address() const { return {"127.0.0.1", std::to_string(port_), "/play"}; }
    // Serve writes the path on its own thread before it accepts the handshake, so read it once a
    // reply has arrived, not earlier.
    std::string Path() const { return path_; }

  private:
    // The network calls here take an error code, because an exception leaving the thread's
    // function would end the whole test program.
    void Serve() {
        beast::error_code error;
        tcp::socket socket(io_);
        acceptor_.accept(socket, error);
        if (error) return;
        websocket::stream<tcp::socket> ws(std::move(socket));
        beast::http::request<beast::http::empty_body> request;
        beast::flat_buffer buffer;
        // The upgrade request is read by hand, since its target is the path to keep; accept then
        // gets the request already read instead of waiting for another.
        beast::http::read(ws.next_layer(), buffer, request, error);
        if (error) return;
        path_ = std::string(request.target());
        ws.accept(request, error);
        while (!error) {
            beast::flat_buffer in;
            ws.read(in, error);
            if (error) break;
            for (const std::string& out : answer_(beast::buffers_to_string(in.data()))) {
                // "CLOSE" is an order to the server and is not sent as text. The reason given here
                // is what the link must repeat in Why(). Nothing may be written after the close,
                // hence the return.
                if (out == "CLOSE") {
                    ws.close({websocket::close_code::policy_error, "too many messages"}, error);
                    return;
                }
                ws.write(asio::buffer(out), error);
            }
        }
    }

    Answer answer_;
    // Declared before the acceptor, which is built on it and must be destroyed first. It is never
    // run, as blocking calls do not need that.
    asio::io_context io_;
    tcp::acceptor acceptor_{io_};
    uint16_t port_ = 0;
    std::string path_;
    std::thread thread_;
};

/// Waits up to five seconds for `done`, asking the link as a game's frames would.
template <class Done>
bool Within5s(Done done) {
    // 500 waits of 10 ms make the five seconds, plus whatever time `done` itself takes.
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look, for what arrived during the last wait.
    return done();
}

TEST(MessageLinkTest, MessagesGoBothWaysInOrder) {
    OneConnectionServer server(
        [](const std::string& m) { return std::vector<std::string>{"got " + m}; });
    auto link = OpenMessageLink(server.Address());
    // Sent while still connecting: they wait and go in order.
    for (int i = 0; i < 200; ++i) link->Send("pass " + std::to_string(i));
    std::vector<std::string> got;
    ASSERT_TRUE(Within5s([&] {
        // The replies may come spread over several polls, so each poll adds to what earlier ones
        // collected.
        for (std::string& m : link->Receive()) got.push_back(std::move(m));
        return got.size() >= 200;
    })) << got.size()
        << " " << link->Why();
    for (int i = 0; i < 200; ++i) EXPECT_EQ(got[i], "got pass " + std::to_string(i));
    EXPECT_EQ(link->Now(), MessageLink::State::Open);
    EXPECT_EQ(server.Path(), "/play");
}

TEST(MessageLinkTest, AServerThatClosesOrCannotBeReachedIsSaid) {
    {
        // The inner block ends this server and its link before the next case starts.
        OneConnectionServer server(
            [](const std::string&) { return std::vector<std::string>{"CLOSE"}; });
        auto link = OpenMessageLink(server.Address());
        link->Send("hello");
        ASSERT_TRUE(Within5s([&] { return link->Now() == MessageLink::State::Closed; }));
        EXPECT_EQ(link->Why(), "the server closed the connection: too many messages");
        link->Send("dropped");  // nothing happens
    }
    // A port nobody listens on.
    const ServerAddress nobody{"127.0.0.1", "1", "/play"};
    // Port 1 is expected to have no listener, so the system refuses at once and its own wording
    // ends the message.
    auto link = OpenMessageLink(nobody);
    ASSERT_TRUE(Within5s([&] { return link->Now() == MessageLink::State::Closed; }));
    EXPECT_EQ(link->Why(), "the server 127.0.0.1:1: Connection refused");
    // A server that never answers the handshake: said once the time for it is up.
    asio::io_context io;
    // Listening without ever accepting: the system still completes the TCP connection, so the link
    // connects and then waits for a handshake answer that does not come. The limit of 1 passed
    // below has to run out within the five seconds of Within5s.
    tcp::acceptor silent(io, {asio::ip::make_address("127.0.0.1"), 0});
    const ServerAddress quiet{"127.0.0.1", std::to_string(silent.local_endpoint().port()), "/"};
    auto waiting = OpenMessageLink(quiet, 1);
    ASSERT_TRUE(Within5s([&] { return waiting->Now() == MessageLink::State::Closed; }));
    EXPECT_NE(waiting->Why().find("the server 127.0.0.1:"), std::string::npos) << waiting->Why();
}

TEST(MessageLinkTest, AddressesAsAPlayerTypesThem) {
    struct Case {
        const char* text;
        const char* host;  ///< nullptr: refused, with `why`
        const char* port;
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"example.org", "example.org", "7460", "/play", ""},
        {"example.org:9000", "example.org", "9000", "/play", ""},
        {"ws://10.0.0.2:80/salvo/play", "10.0.0.2", "80", "/salvo/play", ""},
        {"[::1]:7461", "::1", "7461", "/play", ""},
        {"[::1]", "::1", "7460", "/play", ""},
        {"", nullptr, "", "", "no server named in \"\""},
        {"ws://:80", nullptr, "", "", "no server named in \"ws://:80\""},
        {"host:0", nullptr, "", "", "the port \"0\" is not a number from 1 to 65535"},
        {"host:99999", nullptr, "", "", "the port \"99999\" is not a number from 1 to 65535"},
        {"host:x1", nullptr, "", "", "the port \"x1\" is not a number from 1 to 65535"},
        {"[::1", nullptr, "", "", "no ] after the address [::1"},
        {"wss://example.org", "example.org", "443", "/play", ""},
        {"wss://example.org:8443/salvo/play", "example.org", "8443", "/salvo/play", ""},
        {"wss://[::1]", "::1", "443", "/play", ""},
        {"wss://", nullptr, "", "", "no server named in \"wss://\""},
        {"http://example.org", nullptr, "", "",
         "a server's address starts with ws:// or wss://, not http"},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<ServerAddress> address = ParseServerAddress(c.text, why);
        // A refused address leaves the optional empty, so the loop must move on before the fields
        // are read.
        if (!c.host) {
            EXPECT_FALSE(address) << c.text;
            EXPECT_EQ(why, c.why) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << why;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->path, c.path);
        // The expected value comes from the text itself, so the table needs no column for it.
        EXPECT_EQ(address->secure, std::string_view(c.text).starts_with("wss://")) << c.text;
    }
}

TEST(MessageLinkTest, TheDesktopSaysItSpeaksNoTls) {
    // wss:// is a TLS proxy's: the desktop's link says so rather than sending plain text to it.
    auto link = OpenMessageLink({"127.0.0.1", "1", "/play", true});
    ASSERT_TRUE(Within5s([&] { return link->Now() == MessageLink::State::Closed; }));
    EXPECT_NE(link->Why().find("ws:// only"), std::string::npos) << link->Why();
}

}  // namespace
}  // namespace salvo::platform
