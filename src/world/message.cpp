#include "world/message.h"

#include "common/numeric.h"
#include "gfx/text_surface.h"
#include "platform/screen/display.h"

namespace salvo::world {

namespace {
constexpr int32_t kMessageY = 400;
/// The text is placed from its length in characters, not in pixels: (length + 640) / 2 - 97
/// puts the usual texts inside the bar's message window.
constexpr double kMessageXOffset = 97;
}  // namespace

void DrawMessage(const platform::Surface& font, const std::string& text,
                 platform::Rect& messageRect, platform::Surface& backBuffer) {
    gfx::TextPicture picture;
    DrawMessage(picture, font, text, messageRect, backBuffer);
}

void DrawMessage(gfx::TextPicture& picture, const platform::Surface& font, const std::string& text,
                 platform::Rect& messageRect, platform::Surface& backBuffer) {
    const double length = static_cast<double>(text.size());
    messageRect.Right = IntToInt32(length * gfx::kGlyphSize);
    if (text.empty()) return;
    const platform::Surface& surface = picture.Of(font, text);
    const int32_t x = RoundToInt32((length + platform::kScreenWidth) / 2 - kMessageXOffset);
    backBuffer.BltFast(x, kMessageY, surface, messageRect);
}

void CountMessagePass(bool& visible, int32_t& frame, int32_t frames) {
    if (frame == frames) visible = false;
    frame = CheckedInt32(int64_t{frame} + 1);
}

}  // namespace salvo::world
