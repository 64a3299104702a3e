// The bitmap font of the acknowledgement messages: lower-case a to z in 15 x 15 cells.
#pragma once

#include "image.h"

namespace assetgen::font {

inline constexpr int kGlyphSize = 15;
inline constexpr int kGlyphCount = 26;

/// 390 x 15: "a" at x 0, "b" at 15, ... "z" at 375. Amber letters with a near-black outline,
/// so they read over any ground; the rest of each cell is transparent.
Image BitmapFont();

}  // namespace assetgen::font
