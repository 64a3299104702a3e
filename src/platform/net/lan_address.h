// Where this machine is on its local network, for the game that hosts a match there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace salvo::platform {

/// This machine's IPv4 address on the network its traffic leaves by, in host order, as a
/// friend on that network reaches it; none when it has no network beyond its own loopback.
std::optional<uint32_t> OutwardIpv4();
/// The dotted IPv4 address `text` in host order; none when it is not one.
std::optional<uint32_t> ParseIpv4(const std::string& text);

}  // namespace salvo::platform
