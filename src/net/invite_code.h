// Invite codes: what the host tells a friend, read out or typed. A code is the name of the
// server instance that holds the match (so a proxy in front of several instances can send both
// players to it), then six made-up words of two syllables that carry 72 random bits:
//
//   a-bazo-kilu-mota-rigu-sadi-vopa
//
// A syllable is one of 16 consonants and one of 4 vowels (6 bits), chosen so that no two sound
// or look alike; a person may type the code in capitals and with spaces between the words.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace salvo::net {

inline constexpr std::size_t kCodeRandomBytes = 9;  ///< 72 bits, six words of 12
inline constexpr std::size_t kCodeWords = 6;
inline constexpr std::size_t kMaxInstanceLetters = 16;

/// Whether the word may name an instance: 1 to 16 letters a-z.
bool IsInstanceName(std::string_view name);
/// The code of a match on that instance (an instance name, checked by the caller) from
/// random bytes the caller takes from the system's random source.
std::string MakeInviteCode(std::string_view instance,
                           const std::array<uint8_t, kCodeRandomBytes>& random);
/// The code as written by MakeInviteCode, from what a person typed (any case; words joined
/// by dashes, spaces or underscores), or nothing when it is no code.
std::optional<std::string> NormalizeInviteCode(std::string_view typed);
/// The instance a code (as written by MakeInviteCode) names: the letters before its first dash.
std::string_view InstanceOfCode(std::string_view code);

/// A game that hosts on its own local network names its server by where it is: its IPv4
/// address and port, 48 bits, as eight syllables (16 letters), so that a friend's game finds
/// the server from the code alone, with no address to type.
struct LanServer {
    uint32_t ipv4 = 0;  ///< in host order: 192.168.1.5 is 0xC0A80105
    uint16_t port = 0;
    bool operator==(const LanServer&) const = default;
};
std::string LanInstance(const LanServer& server);
/// The server an instance name of LanInstance names; none for any other name.
std::optional<LanServer> LanServerOfInstance(std::string_view instance);
/// "192.168.1.5".
std::string DottedAddress(uint32_t ipv4);

}  // namespace salvo::net
