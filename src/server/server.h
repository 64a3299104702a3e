// salvo-server's one process: it listens on one port, hands out the static site over HTTP,
// and holds network matches on WebSockets at /play (docs/protocol.md). Everything runs on one
// thread of one io_context: a process serves one core; more cores take more processes.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <memory>
#include <ostream>

#include "server/options.h"

namespace salvo::server {

class Server {
  public:
    Server(boost::asio::io_context& io, ServerOptions options, std::ostream& log);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Binds, listens and starts accepting; false with a line in the log when it cannot (the
    /// address, the recordings folder or the site's folder).
    bool Start();
    boost::asio::ip::tcp::endpoint Endpoint() const;
    /// Tells every player the server is closing, ends the matches and their recordings with
    /// "server-closing" and closes every connection; the io_context then runs out of work
    /// (within a few seconds, whatever the clients do); `stopped` is called once all are gone.
    void Stop(std::function<void()> stopped = {});

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace salvo::server
