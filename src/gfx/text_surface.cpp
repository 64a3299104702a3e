#include "gfx/text_surface.h"

#include "common/numeric.h"

namespace salvo::gfx {

namespace {
constexpr int kFirstGlyph = 'a';
}

std::unique_ptr<platform::Surface> MakeTextSurface(const platform::Surface& font,
                                                   std::string_view text) {
    const int32_t width = IntToInt32(static_cast<double>(text.size()) * kGlyphSize);
    std::unique_ptr<platform::Surface> surface = platform::Surface::Create(width, kGlyphSize);
    for (size_t k = 0; k < text.size(); ++k) {
        const int32_t gx = (static_cast<unsigned char>(text[k]) - kFirstGlyph) * kGlyphSize;
        // A glyph outside the font is a rectangle outside it: the blit draws nothing.
        surface->BltFast(static_cast<int32_t>(k) * kGlyphSize, 0, font,
                         {gx, 0, gx + kGlyphSize, kGlyphSize});
    }
    return surface;
}

}  // namespace salvo::gfx
