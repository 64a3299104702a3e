// Text in the game's bitmap font, for the acknowledgement of orders.
#pragma once

#include <memory>
#include <string_view>

#include "platform/surface.h"

namespace salvo::gfx {

/// Side of a glyph cell of the bitmap font, pixels.
inline constexpr int kGlyphSize = 15;

/// A new 15 x 15-per-character picture of `text` in `font`, whose glyphs stand side by side
/// from "a". A character below "a" (space, capitals, digits) or past the font's last glyph
/// leaves its cell empty (black, so transparent). Throws std::runtime_error for an empty
/// text: a picture of no width cannot be made.
std::unique_ptr<platform::Surface> MakeTextSurface(const platform::Surface& font,
                                                   std::string_view text);

}  // namespace salvo::gfx
