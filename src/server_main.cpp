// salvo-server: holds network matches of Salvo (docs/protocol.md) and serves the page's files.
#include <sys/resource.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <exception>
#include <iostream>
#include <span>

#include "server/options.h"
#include "server/server.h"

namespace {

// Each connection is a descriptor: take what the system allows, up to what the limit needs.
void RaiseDescriptorLimit(int connections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = static_cast<rlim_t>(connections) + 64;
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace salvo::server;
    const auto parsed =
        ParseServerOptions(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
    if (!parsed.Ok()) {
        std::cerr << "salvo-server: " << parsed.error << "\n" << ServerUsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << ServerUsageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << ServerVersionText();
        return 0;
    }
    try {
        RaiseDescriptorLimit(parsed.options.maxConnections);
        std::signal(SIGPIPE, SIG_IGN);
        boost::asio::io_context io(1);
        Server server(io, parsed.options, std::cerr);
        if (!server.Start()) return 1;
        const auto endpoint = server.Endpoint();
        // Tests and scripts read the port from this line (with --port 0).
        std::cout << "salvo-server: listening on " << endpoint.address().to_string() << " port "
                  << endpoint.port() << std::endl;
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const boost::system::error_code& ec, int) {
            if (ec) return;
            std::cerr << "salvo-server: closing: telling the players" << std::endl;
            // Every connection closed: nothing the server did is left to finish.
            server.Stop([&] {
                signals.cancel();
                io.stop();
            });
            // A second signal does not wait for the players.
            signals.async_wait([&](const boost::system::error_code& again, int) {
                if (!again) io.stop();
            });
        });
        io.run();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "salvo-server: " << error.what() << std::endl;
        return 1;
    }
}
