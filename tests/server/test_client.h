// A player's connection for the tests: a WebSocket client on Boost.Beast whose every wait is
// bounded, so a server that stays quiet fails the test instead of holding it.
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>

namespace salvo::test {

class TestClient {
  public:
    explicit TestClient(uint16_t port, std::string path = "/play") : ws_(io_) {
        namespace asio = boost::asio;
        asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
        boost::beast::get_lowest_layer(ws_).connect(at);
        ws_.handshake("127.0.0.1:" + std::to_string(port), path);
        ws_.control_callback([](auto, auto) {});  // pongs to the server's pings are Beast's
    }
    ~TestClient() {
        boost::beast::error_code ec;
        boost::beast::get_lowest_layer(ws_).socket().close(ec);
    }

    void Send(const std::string& text, bool binary = false) {
        ws_.text(!binary);
        boost::beast::error_code ec;
        ws_.write(boost::asio::buffer(text), ec);
    }

    /// The next message, or nothing when the connection closed or nothing came in time (then
    /// Closed() tells which).
    std::optional<std::string> Read(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        if (closed_) return std::nullopt;
        std::optional<std::string> got;
        bool done = false;
        buffer_.consume(buffer_.size());
        ws_.async_read(buffer_, [&](boost::beast::error_code ec, std::size_t) {
            done = true;
            if (ec) {
                closed_ = true;
                return;
            }
            got = boost::beast::buffers_to_string(buffer_.data());
        });
        io_.restart();
        io_.run_for(within);
        if (!done) {
            // Nothing in time: the read is given up, and with it this connection.
            boost::beast::get_lowest_layer(ws_).socket().cancel();
            io_.restart();
            io_.run_for(std::chrono::seconds(1));
            timedOut_ = true;
            closed_ = true;
        }
        return got;
    }

    /// Reads until the server closes the connection; its close code, or -1 if it did not
    /// close in time (messages on the way are kept in Skipped()).
    int WaitClosed(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (!closed_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return -1;
            if (auto message = Read(left)) skipped_ += *message + "\n";
        }
        if (timedOut_) return -1;
        return ws_.reason().code;
    }
    std::string CloseReason() const { return std::string(ws_.reason().reason); }
    const std::string& Skipped() const { return skipped_; }
    bool Closed() const { return closed_; }

  private:
    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    bool closed_ = false;
    bool timedOut_ = false;
    std::string skipped_;
};

}  // namespace salvo::test
