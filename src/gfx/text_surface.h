// Text in the game's bitmap font, for the acknowledgement of orders.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/pictures/surface.h"

namespace salvo::gfx {

/// Side of a glyph cell of the bitmap font, pixels.
inline constexpr int kGlyphSize = 15;

/// A new 15 x 15-per-character picture of `text` in `font`, whose glyphs stand side by side
/// from "a". A character below "a" (space, capitals, digits) or past the font's last glyph
/// leaves its cell empty (black, so transparent). Throws std::runtime_error for an empty
/// text: a picture of no width cannot be made.
std::unique_ptr<platform::Surface> MakeTextSurface(const platform::Surface& font,
                                                   std::string_view text);

/// The picture MakeTextSurface makes of a text, kept until the text or the font changes: a
/// text shown for many passes is put together once.
class TextPicture {
  public:
    /// Throws as MakeTextSurface does.
    const platform::Surface& Of(const platform::Surface& font, std::string_view text);

  private:
    std::unique_ptr<platform::Surface> picture_;
    std::string text_;
    uint64_t fontId_ = 0;
    uint64_t fontVersion_ = 0;
};

}  // namespace salvo::gfx
