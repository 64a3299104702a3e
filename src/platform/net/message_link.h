// A connection to the match server that carries whole text messages both ways and never holds
// the game up: what arrives waits in an inbox until the game's loop takes it, what the game
// sends leaves in the background. On the desktop a WebSocket on its own thread; the page has
// the browser's (src/platform/web/message_link.cpp). Both read addresses alike
// (server_address.cpp).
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

/// Where a server is: "HOST:PORT", "HOST" (the default port), "ws://HOST[:PORT][/PATH]", or
/// "wss://HOST[:PORT][/PATH]" (through a TLS proxy: what a page served over https must use).
struct ServerAddress {
    std::string host;
    std::string port;
    std::string path;     ///< "/play" unless the address says otherwise
    bool secure = false;  ///< wss://
};
/// The default port of salvo-server, and of the TLS proxy in front of one.
inline constexpr const char* kDefaultServerPort = "7460";
inline constexpr const char* kDefaultSecurePort = "443";
/// Reads an address; none when it is not one (the reason in `why`).
std::optional<ServerAddress> ParseServerAddress(const std::string& text, std::string& why);

/// What this game is, as it tells the server: "desktop", or "page" in the browser.
const char* ClientKind();

/// Waits about `ms` milliseconds for the link: in the page the browser has its thread
/// meanwhile, and only then does what arrived reach the inbox.
void Nap(int ms);

/// Opens a WebSocket to `address`; it is Connecting at once, and says Closed with a reason if
/// the server cannot be reached within `connectSeconds`.
std::unique_ptr<MessageLink> OpenMessageLink(const ServerAddress& address, int connectSeconds = 5);

}  // namespace salvo::platform
