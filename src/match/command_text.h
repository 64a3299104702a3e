// The text form of commands, one for recordings, the network client and the match server
// (docs/protocol.md): "order 0,2,5 431 120", "order - 431 120" (no robot), "pause", "resume";
// a pass's commands joined by " ; ". The side is never written in a command: whoever reads
// one knows it from where the text came (the connection, the recording's line). Each
// command's words are read by the protocol's reader (net::ReadCommand); this one gives the
// match's commands and says what is wrong in the text's own words.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "match/command.h"

namespace salvo {

/// The longest text of commands read: a network message's whole length.
inline constexpr size_t kMaxCommandText = 1024;

/// Text that is no command; the message says what is wrong, quoting the text briefly.
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// "order 0,2,5 431 120", "pause", "resume".
std::string CommandText(const Command& command);
/// The commands joined by " ; "; empty for none.
std::string CommandsText(std::span<const Command> commands);

/// The commands of `side` in `text`, in order; none for an empty text. Words are separated by
/// single spaces and commands by " ; "; numbers are plain decimal (zeros before the digits
/// read too, as they always have). Throws CommandError for
/// anything else: an unknown word, a robot beyond 0 to 5 or named twice, a point beyond -32768
/// to 32767, a text longer than kMaxCommandText, bytes that are not printable ASCII.
std::vector<Command> ReadCommands(std::string_view text, Side side);

/// "blue" (the player's side, top-left) and "red", as the protocol names the sides.
std::string_view SideWord(Side side);
std::optional<Side> SideNamed(std::string_view word);

}  // namespace salvo
