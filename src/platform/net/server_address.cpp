// The server's address as a player types it: the same on the desktop and in the page.
#include <string_view>

#include "platform/net/message_link.h"

namespace salvo::platform {

std::optional<ServerAddress> ParseServerAddress(const std::string& text, std::string& why) {
    if (text.rfind("http", 0) == 0) {
        why = "a server's address starts with ws:// or wss://, not http";
        return std::nullopt;
    }
    std::string rest = text;
    ServerAddress address{"", kDefaultServerPort, "/play"};
    constexpr std::string_view kScheme = "ws://";
    constexpr std::string_view kSecureScheme = "wss://";
    if (rest.rfind(kSecureScheme, 0) == 0) {
        rest.erase(0, kSecureScheme.size());
        address.secure = true;
        address.port = kDefaultSecurePort;
    } else if (rest.rfind(kScheme, 0) == 0) {
        rest.erase(0, kScheme.size());
    }
    if (const size_t slash = rest.find('/'); slash != std::string::npos) {
        address.path = rest.substr(slash);
        rest.erase(slash);
    }
    if (rest.empty()) {
        why = "no server named in \"" + text + "\"";
        return std::nullopt;
    }
    if (const size_t colon = rest.rfind(':'); colon != std::string::npos && rest.front() != '[') {
        address.port = rest.substr(colon + 1);
        rest.erase(colon);
    } else if (rest.front() == '[') {  // [::1]:7460
        const size_t close = rest.find(']');
        if (close == std::string::npos) {
            why = "no ] after the address " + rest;
            return std::nullopt;
        }
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') {
                why = "no : before the port in " + text;
                return std::nullopt;
            }
            address.port = rest.substr(close + 2);
        }
        // For "[::1]:7460" the bracket closes at index 4, so the port is read from index 6 and the
        // host is the 3 characters from index 1, "::1".
        rest = rest.substr(1, close - 1);
    }
    address.host = rest;
    if (address.host.empty()) {
        why = "no server named in \"" + text + "\"";
        return std::nullopt;
    }
    // At most five digits, so std::stoi below gets a number no larger than 99999 and cannot throw.
    // An empty port, as in "host:", is refused too.
    const bool digits = !address.port.empty() && address.port.size() <= 5 &&
                        address.port.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(address.port) == 0 || std::stoi(address.port) > 65535) {
        why = "the port \"" + address.port + "\" is not a number from 1 to 65535";
        return std::nullopt;
    }
    return address;
}

}  // namespace salvo::platform
