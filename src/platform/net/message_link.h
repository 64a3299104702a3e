// A connection to the match server that carries whole text messages both ways and never holds
// the game up: what arrives waits in an inbox until the game's loop takes it, what the game
// sends leaves in the background. On the desktop a WebSocket on its own thread; the page has
// its own (src/platform/web/).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace salvo::platform {

class MessageLink {
  public:
    enum class State { Connecting, Open, Closed };

    virtual ~MessageLink() = default;
    /// Sends one message once the link is open (in the order given); dropped once closed.
    virtual void Send(std::string message) = 0;
    /// The messages received since the last call, in order.
    virtual std::vector<std::string> Receive() = 0;
    virtual State Now() const = 0;
    /// Why the link closed or never opened, in a player's words ("" while it is not closed).
    virtual std::string Why() const = 0;
    /// Closes the link; what was sent before goes first, for a moment at most.
    virtual void Close() = 0;
};

/// Where a server is: "HOST:PORT", "HOST" (the default port), or "ws://HOST[:PORT][/PATH]".
struct ServerAddress {
    std::string host;
    std::string port;
    std::string path;  ///< "/play" unless the address says otherwise
};
/// The default port of salvo-server.
inline constexpr const char* kDefaultServerPort = "7460";
/// Reads an address; none when it is not one (the reason in `why`).
std::optional<ServerAddress> ParseServerAddress(const std::string& text, std::string& why);

/// Opens a WebSocket to `address`; it is Connecting at once, and says Closed with a reason if
/// the server cannot be reached within `connectSeconds`.
std::unique_ptr<MessageLink> OpenMessageLink(const ServerAddress& address, int connectSeconds = 5);

}  // namespace salvo::platform
