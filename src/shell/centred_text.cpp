/*
 * Capitalises text byte by byte, and draws a line in two passes placed by its measured width.
 */
#include "shell/centred_text.h"

#include <cctype>

#include "platform/screen/display.h"

namespace salvo {

std::string Shouted(std::string text) {
    // toupper is undefined for negative values, which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

namespace {
constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kShadow = 0x0A0A0A;  // near-black: pure black would not be drawn
}  // namespace

void DrawCentredText(platform::Surface& back, const platform::TextFont& font,
                     const std::string& text, int y) {
    // Text wider than the screen gives a negative x.
    const int x = (platform::kScreenWidth - font.Width(text)) / 2;
    // Shadow first, so the white pass covers it where they overlap.
    back.SetForeColor(kShadow);
    back.DrawText(font, x + 1, y + 1, text);
    back.SetForeColor(kText);
    back.DrawText(font, x, y, text);
}

}  // namespace salvo
