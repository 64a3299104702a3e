/*
 * Wraps outside text in quotes for a message by passing it byte by byte through an escaper that
 * appends to the growing result. The length limit counts source bytes, so escapes can make the
 * quoted part longer than the limit.
 */
#include "common/quoted.h"

#include <array>

namespace salvo {

namespace {
void Escape(std::string& out, unsigned char c) {
    switch (c) {
        case '\t':
            out += "\\t";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\n':
            out += "\\n";
            return;
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        default:
            break;
    }
    constexpr unsigned char kFirstPrintable = 0x20;
    constexpr unsigned char kLastPrintable = 0x7E;
    if (c >= kFirstPrintable && c <= kLastPrintable) {
        out += static_cast<char>(c);
        return;
    }
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    out += "\\x";
    // High four bits first, and always two digits: 0x1B becomes \x1B, 0x07 becomes \x07.
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}
}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    const std::string_view shown = text.substr(0, kMaxQuoted);
    for (const char c : shown) Escape(out, static_cast<unsigned char>(c));
    out += '"';
    // The count is of the whole text, not of the part left out.
    if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace salvo
