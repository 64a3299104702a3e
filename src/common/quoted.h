// Outside text quoted in a message: short, and safe to print on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace salvo {

/// Characters of outside text that a message quotes; more would drown the message itself.
inline constexpr size_t kMaxQuoted = 60;

/// `text` in double quotes, with control bytes, quotes, backslashes and bytes beyond ASCII
/// escaped (\t, \r, \n, \", \\, \xNN). Text longer than kMaxQuoted characters is cut there
/// and followed by "... (N bytes)".
std::string Quoted(std::string_view text);

}  // namespace salvo
