// Lettering effects on a canvas: small painted labels and big bevelled, lit titles.
#pragma once

#include "draw_canvas.h"

namespace assetgen::draw {

/// Text painted flat in `colour` with its coverage mask's top-left corner at (x, y), over a
/// shadow one pixel down and right: small labels stay crisp and lift off the metal.
void PaintText(Canvas& canvas, const Field& coverage, int x, int y, Color colour, Color shadow);

struct BevelStyle {
    Color top{0.9f, 0.9f, 0.9f};     ///< fill at the top of the letters
    Color bottom{0.5f, 0.5f, 0.5f};  ///< fill at their bottom
    float bevel = 4;                 ///< width of the bevelled rim, pixels
    float relief = 1.2f;             ///< steepness of the rim
    float shine = 0.7f;              ///< strength of the highlight
    /// Mirror a sky over a dark horizon instead of the plain gradient: polished metal.
    bool chrome = false;
    Color outline{0.03f, 0.03f, 0.03f};
    int outlineWidth = 2;
    int shadowDx = 4, shadowDy = 5;  ///< drop shadow offset; 0, 0 for none
    int shadowBlur = 4;
    float shadowAlpha = 0.75f;
    Color glow{};  ///< a soft halo around the letters, black for none
    int glowRadius = 0;
};

/// Big lettering with a bevelled rim lit from the top left, a dark outline and a drop shadow.
void BevelText(Canvas& canvas, const Field& coverage, int x, int y, const BevelStyle& style);

}  // namespace assetgen::draw
