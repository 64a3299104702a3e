#include "program/server_links.h"

#include <optional>
#include <utility>

#include "net/invite_code.h"

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <chrono>
#include <sstream>
#include <thread>

#include "platform/net/lan_address.h"
#include "server/server.h"
#endif

namespace salvo::program {

#ifndef __EMSCRIPTEN__

/// salvo-server's matches inside the game, on a thread of their own.
class OwnServer {
  public:
    /// Starts on `address` ("" for every one) at the first free port from the default on;
    /// none with `why`.
    static std::unique_ptr<OwnServer> Start(const std::string& address, int matchSeconds,
                                            std::string& why);
    ~OwnServer() {
        // Everyone is told the server closes; past a moment the thread is stopped regardless,
        // so that quitting the game never waits on a friend's connection.
        std::atomic<bool> stopped = false;
        boost::asio::post(io_, [this, &stopped] { server_->Stop([&stopped] { stopped = true; }); });
        for (int i = 0; i < kStopWaits && !stopped; ++i) std::this_thread::sleep_for(kStopWait);
        io_.stop();
        thread_.join();
    }
    uint16_t Port() const { return port_; }

  private:
    static constexpr int kPortsTried = 20;
    static constexpr int kStopWaits = 50;
    static constexpr auto kStopWait = std::chrono::milliseconds(10);

    boost::asio::io_context io_;
    std::ostringstream log_;
    std::unique_ptr<server::Server> server_;
    std::thread thread_;
    uint16_t port_ = 0;
};

std::unique_ptr<OwnServer> OwnServer::Start(const std::string& address, int matchSeconds,
                                            std::string& why) {
    const std::string listen = address.empty() ? "0.0.0.0" : address;
    // The address a friend reaches: the one listened on, or the way out of this machine.
    std::optional<uint32_t> reached =
        address.empty() ? platform::OutwardIpv4() : platform::ParseIpv4(address);
    if (!reached) {
        why = address.empty() ? "this machine is on no network"
                              : "'" + address + "' is not an IPv4 address of this machine";
        return nullptr;
    }
    auto own = std::make_unique<OwnServer>();
    for (int i = 0; i < kPortsTried; ++i) {
        const auto port = static_cast<uint16_t>(server::kDefaultPort + i);
        server::ServerOptions options;
        options.address = listen;
        options.port = port;
        options.instance = net::LanInstance({*reached, port});
        options.matchSeconds = matchSeconds;
        own->server_ = std::make_unique<server::Server>(own->io_, options, own->log_);
        if (own->server_->Start()) {
            own->port_ = port;
            own->thread_ = std::thread([io = &own->io_] { io->run(); });
            return own;
        }
        own->server_.reset();
    }
    why =
        "no port from " + std::to_string(server::kDefaultPort) + " on is free: " + own->log_.str();
    return nullptr;
}

#else

/// The page meets its friends on the server of its own site.
class OwnServer {};

#endif

ServerLinks::ServerLinks(std::string server, std::string listen, int matchSeconds)
    : server_(std::move(server)), listen_(std::move(listen)), matchSeconds_(matchSeconds) {}

ServerLinks::~ServerLinks() = default;

std::unique_ptr<platform::MessageLink> ServerLinks::Open(const std::string& code,
                                                         std::string& why) {
    std::string address = server_;
    if (address.empty() && code.empty()) {
#ifndef __EMSCRIPTEN__
        if (!own_) own_ = OwnServer::Start(listen_, matchSeconds_, why);
        if (!own_) return nullptr;
        address = "127.0.0.1:" + std::to_string(own_->Port());
#else
        why = "the page has no server";
        return nullptr;
#endif
    } else if (address.empty()) {
        const std::optional<net::LanServer> lan =
            net::LanServerOfInstance(net::InstanceOfCode(code));
        if (!lan) {
            why = "this code names a server: start the game with --server and its address";
            return nullptr;
        }
        address = net::DottedAddress(lan->ipv4) + ":" + std::to_string(lan->port);
    }
    const std::optional<platform::ServerAddress> parsed =
        platform::ParseServerAddress(address, why);
    if (!parsed) return nullptr;
    return platform::OpenMessageLink(*parsed);
}

}  // namespace salvo::program
