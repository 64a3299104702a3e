/*
 * Builds a picture of a text by blitting one square glyph per character from a font strip, and
 * keeps the last one made so that an unchanged text costs only a comparison.
 */
#include "gfx/text_surface.h"

#include "common/numeric.h"
#include "platform/pictures/fast_paths.h"

namespace salvo::gfx {

namespace {
constexpr int kFirstGlyph = 'a';
}

std::unique_ptr<platform::Surface> MakeTextSurface(const platform::Surface& font,
                                                   std::string_view text) {
    const int32_t width = IntToInt32(static_cast<double>(text.size()) * kGlyphSize);
    std::unique_ptr<platform::Surface> surface = platform::Surface::Create(width, kGlyphSize);
    for (size_t k = 0; k < text.size(); ++k) {
        // "c" is 2 past "a", so its glyph starts at 30; a space gives -65 and starts at -975, left
        // of the font.
        const int32_t gx = (static_cast<unsigned char>(text[k]) - kFirstGlyph) * kGlyphSize;
        // A glyph outside the font is a rectangle outside it: the blit draws nothing.
        surface->BltFast(static_cast<int32_t>(k) * kGlyphSize, 0, font,
                         {gx, 0, gx + kGlyphSize, kGlyphSize});
    }
    return surface;
}

// The reference stays good until a later call rebuilds the picture, or this object goes.
const platform::Surface& TextPicture::Of(const platform::Surface& font, std::string_view text) {
    const bool same = picture_ && text == text_ && font.Id() == fontId_ &&
                      font.Version() == fontVersion_ && platform::FastPaths();
    if (!same) {
        picture_.reset();  // a text that cannot be made leaves none behind
        picture_ = MakeTextSurface(font, text);
        text_ = text;
        fontId_ = font.Id();
        fontVersion_ = font.Version();
    }
    return *picture_;
}

}  // namespace salvo::gfx
