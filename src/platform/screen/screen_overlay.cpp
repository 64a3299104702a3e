#include "platform/screen/screen_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/screen/display.h"

namespace salvo::platform {

namespace {
constexpr int kTop = 6;          ///< the box's distance from the picture's top
constexpr int kLineHeight = 16;  ///< the game's text font is 11 points: 13 pixels high
constexpr int kPadding = 6;
constexpr uint32_t kTextColour = 0xFFFFFF;
/// The box shows the frame at a quarter of its brightness: dark enough for white text.
constexpr uint32_t kQuarterMask = 0x3F3F3F;

/// Every pixel of [x0, x1) x [y0, y1), held inside the picture, at a quarter of its brightness.
void Darken(SDL_Surface& picture, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, picture.w), y1 = std::min(y1, picture.h);
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture.pixels) +
                                                static_cast<ptrdiff_t>(y) * picture.pitch);
        // Never pure black, which would read as the transparent colour if the copy were blitted.
        for (int x = x0; x < x1; ++x) row[x] = std::max((row[x] >> 2) & kQuarterMask, 0x010101u);
    }
}

}  // namespace

void ScreenOverlay::SetLines(std::vector<std::string> lines) {
    if (lines == lines_) return;
    lines_ = std::move(lines);
    changed_ = true;
}

void ScreenOverlay::FreeSurface::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SDL_Surface& ScreenOverlay::Compose(const Surface& frame) {
    changed_ = false;
    if (!composed_) {
        composed_.reset(SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                       SDL_PIXELFORMAT_RGB888));
        if (!composed_)
            throw std::runtime_error(std::string("no room for the overlay: ") + SDL_GetError());
    }
    if (!font_) font_ = TextFont::OpenDefault();
    SDL_Surface& out = *composed_;
    const SDL_Surface& in = *frame.Raw();
    const size_t rowBytes = static_cast<size_t>(std::min(in.w, out.w)) * sizeof(uint32_t);
    for (int y = 0; y < std::min(in.h, out.h); ++y)
        std::memcpy(static_cast<uint8_t*>(out.pixels) + static_cast<ptrdiff_t>(y) * out.pitch,
                    static_cast<const uint8_t*>(in.pixels) + static_cast<ptrdiff_t>(y) * in.pitch,
                    rowBytes);
    if (lines_.empty()) return out;
    int width = 0;
    for (const std::string& line : lines_) width = std::max(width, font_->Width(line));
    const int boxWidth = width + 2 * kPadding;
    const int boxHeight = static_cast<int>(lines_.size()) * kLineHeight + kPadding;
    const int left = (kScreenWidth - boxWidth) / 2;
    Darken(out, left, kTop, left + boxWidth, kTop + boxHeight);
    int y = kTop + kPadding / 2;
    for (const std::string& line : lines_) {
        if (SDL_Surface* text = font_->Rendered(line, kTextColour)) {
            SDL_Rect to{(kScreenWidth - text->w) / 2, y, text->w, text->h};
            SDL_BlitSurface(text, nullptr, &out, &to);
        }
        y += kLineHeight;
    }
    return out;
}

}  // namespace salvo::platform
