#include "platform/net/lan_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace salvo::platform {

std::optional<uint32_t> OutwardIpv4() {
    // Connecting a datagram socket sends nothing; it only picks the way out and its address.
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in away{};
    away.sin_family = AF_INET;
    away.sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &away.sin_addr);  // an address kept for documentation
    sockaddr_in mine{};
    socklen_t length = sizeof mine;
    const bool known = connect(fd, reinterpret_cast<const sockaddr*>(&away), sizeof away) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &length) == 0;
    close(fd);
    if (!known || mine.sin_addr.s_addr == htonl(INADDR_ANY)) return std::nullopt;
    return ntohl(mine.sin_addr.s_addr);
}

std::optional<uint32_t> ParseIpv4(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

}  // namespace salvo::platform
