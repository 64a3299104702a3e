/*
 * Runs a WebSocket client on a thread of its own, so that the game's thread need not wait for the
 * network. Send and Close only post work to io_, so the socket, outbox_, open_ and closing_ are
 * touched on that one thread and need no lock. Connect leads to Handshake, which starts the Read
 * loop and the first WriteNext; failures end in Closed. The game sees the outcome through state_,
 * why_ and inbox_, which both threads reach under mutex_.
 */
#include "platform/net/message_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace salvo::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

/// Far more than any message of the protocol; a server that sends more is not ours.
constexpr size_t kLargestMessage = 64 * 1024;

/// The link on its own thread. Every member below the mutex is the thread's alone.
class WebSocketLink final : public MessageLink {
  public:
    WebSocketLink(ServerAddress address, int connectSeconds)
        : address_(std::move(address)),
          connectSeconds_(connectSeconds),
          socket_(io_),
          thread_([this] { Run(); }) {}

    ~WebSocketLink() override {
        Close();
        // The close handshake, for a moment at most: a server gone quiet never holds the game.
        for (int i = 0; i < 100 && Now() != State::Closed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The work guard in Run keeps io_.run() from returning by itself, so without this stop the
        // join would wait forever. By now the link is Closed or 100 naps of 10 ms, about a second,
        // have passed.
        io_.stop();
        thread_.join();
    }

    void Send(std::string message) override {
        asio::post(io_, [this, message = std::move(message)]() mutable {
            if (closing_) return;
            outbox_.push_back(std::move(message));
            // A message stays at the front until it is written, so a size of 1 after the push
            // means no write is under way and one must start here. At 2 or more the running
            // write's handler picks the new message up.
            if (open_ && outbox_.size() == 1) WriteNext();
        });
    }

    std::vector<std::string> Receive() override {
        std::lock_guard lock(mutex_);
        std::vector<std::string> taken(std::make_move_iterator(inbox_.begin()),
                                       std::make_move_iterator(inbox_.end()));
        // The strings were moved from but still sit in the vector; without this the next call
        // would return them a second time, with unspecified contents.
        inbox_.clear();
        return taken;
    }

    State Now() const override {
        std::lock_guard lock(mutex_);
        return state_;
    }

    std::string Why() const override {
        std::lock_guard lock(mutex_);
        return why_;
    }

    void Close() override {
        asio::post(io_, [this] {
            if (closing_) return;
            closing_ = true;
            if (!open_) {
                // Shutting the socket makes a pending connect or handshake fail; its handler then
                // finds the state Closed already and leaves this reason in place.
                Closed("closed by the game");
                beast::get_lowest_layer(socket_).close();
                return;
            }
            // What is still in the outbox goes first, then the close.
            if (outbox_.empty()) SendClose();
        });
    }

  private:
    void Run() {
        // Keeps io_.run() going when nothing is pending, as after a failed connect, so that the
        // thread lives until the destructor stops it.
        auto work = asio::make_work_guard(io_);
        Connect();
        io_.run();
    }

    void Connect() {
        // TLS is the proxy's in front of the server: the game reaches the server's own port.
        if (address_.secure)
            return Closed(
                "the game on the desktop speaks ws:// only: name the server's own "
                "address, not the TLS proxy's");
        // One deadline runs from here through the TCP connect and the WebSocket handshake;
        // Handshake lifts it once the link is open.
        beast::get_lowest_layer(socket_).expires_after(std::chrono::seconds(connectSeconds_));
        resolver_.async_resolve(
            address_.host, address_.port,
            [this](beast::error_code error, const tcp::resolver::results_type& found) {
                if (error)
                    return Closed("cannot find the server " + address_.host + ": " +
                                  error.message());
                beast::get_lowest_layer(socket_).async_connect(
                    found, [this](beast::error_code error, const tcp::endpoint&) {
                        if (error) return Closed(Where() + ": " + error.message());
                        Handshake();
                    });
            });
    }

    void Handshake() {
        socket_.async_handshake(address_.host + ":" + address_.port, address_.path,
                                [this](beast::error_code error) {
                                    if (error) return Closed(Where() + ": " + error.message());
                                    // Open: the game's own silence rules watch the link now.
                                    beast::get_lowest_layer(socket_).expires_never();
                                    socket_.text(true);
                                    socket_.read_message_max(kLargestMessage);
                                    open_ = true;
                                    {
                                        std::lock_guard lock(mutex_);
                                        // Close may have marked the link Closed before this
                                        // handler ran; a closed link must not turn Open again.
                                        if (state_ == State::Connecting) state_ = State::Open;
                                    }
                                    Read();
                                    if (!outbox_.empty()) WriteNext();
                                    if (closing_ && outbox_.empty()) SendClose();
                                });
    }

    void Read() {
        socket_.async_read(buffer_, [this](beast::error_code error, size_t) {
            if (error == websocket::error::closed) {
                const auto& reason = socket_.reason();
                return Closed(reason.reason.empty() ? "the server closed the connection"
                                                    : "the server closed the connection: " +
                                                          std::string(reason.reason.c_str()));
            }
            if (error) return Closed("the connection to " + Where() + " broke: " + error.message());
            {
                std::lock_guard lock(mutex_);
                inbox_.push_back(beast::buffers_to_string(buffer_.data()));
            }
            // async_read appends to the buffer, so the message just copied must go, or it would
            // stand at the head of the next one.
            buffer_.consume(buffer_.size());
            Read();
        });
    }

    // Writes the front message and chains on until the outbox is empty, one write at a time as the
    // stream requires. The message is popped only in the handler because asio::buffer refers to
    // the string without copying it; a push at the back of a deque leaves that string in place.
    void WriteNext() {
        socket_.async_write(asio::buffer(outbox_.front()), [this](beast::error_code error, size_t) {
            if (error) return Closed("the connection to " + Where() + " broke: " + error.message());
            outbox_.pop_front();
            if (!outbox_.empty())
                WriteNext();
            else if (closing_)
                SendClose();
        });
    }

    void SendClose() {
        // Bounds the close handshake, so that a silent server still leads to Closed after about a
        // second.
        beast::get_lowest_layer(socket_).expires_after(std::chrono::seconds(1));
        socket_.async_close(websocket::close_code::normal, [this](beast::error_code) {
            Closed("closed by the game");
            beast::get_lowest_layer(socket_).close();
        });
    }

    std::string Where() const { return "the server " + address_.host + ":" + address_.port; }

    // Keeps the first reason given: calls that follow, as when a cancelled read reports its error,
    // return without touching why_.
    void Closed(const std::string& why) {
        open_ = false;
        std::lock_guard lock(mutex_);
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        why_ = why;
    }

    ServerAddress address_;
    int connectSeconds_;
    asio::io_context io_;
    tcp::resolver resolver_{io_};
    websocket::stream<beast::tcp_stream> socket_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool open_ = false;
    bool closing_ = false;

    mutable std::mutex mutex_;
    State state_ = State::Connecting;
    std::string why_;
    std::vector<std::string> inbox_;

    std::thread thread_;  // last: starts once everything above is built
};

}  // namespace

const char* ClientKind() {
    return "desktop";
}

void Nap(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::unique_ptr<MessageLink> OpenMessageLink(const ServerAddress& address, int connectSeconds) {
    return std::make_unique<WebSocketLink>(address, connectSeconds);
}

}  // namespace salvo::platform
