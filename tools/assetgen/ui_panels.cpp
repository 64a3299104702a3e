// The victory, defeat and draw panels shown over the last frame of a match.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "draw_canvas.h"
#include "draw_lettering.h"
#include "font_ttf.h"
#include "ui_pictures.h"

namespace assetgen::ui {

using draw::Canvas;
using draw::Color;
using draw::Field;
using draw::Rgb255;
using draw::Smoothstep;

namespace {
/// What tells the panels apart: the screen's tint and glow, and the lettering.
struct PanelLook {
    Color glow, screenTop, screenBottom;
    const char* word;
    const char* line;
    Color letterTop, letterBottom;
    bool chrome;
    Color lineColour;
};

// An Outcome maps to a complete look here, so EndPanel needs no branches of its own. The braces
// fill PanelLook by position: reordering its fields means reordering all three lists, and two
// swapped colours would still compile.
PanelLook LookOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Victory:
            return {Rgb255(60, 200, 110),   Rgb255(16, 40, 34),    Rgb255(8, 18, 16),    "VICTORY",
                    "MISSION ACCOMPLISHED", Rgb255(255, 246, 190), Rgb255(214, 140, 30), true,
                    Rgb255(170, 240, 190)};
        case Outcome::Defeat:
            return {Rgb255(230, 50, 30),  Rgb255(44, 14, 12),    Rgb255(18, 8, 8),    "DEFEAT",
                    "MISSION FAILED",     Rgb255(255, 150, 120), Rgb255(150, 20, 12), false,
                    Rgb255(255, 170, 150)};
        case Outcome::Draw:
            // Neither side's colour: amber light behind steel lettering.
            return {Rgb255(225, 165, 50),    Rgb255(40, 33, 16),    Rgb255(17, 15, 9),     "DRAW",
                    "FORCES EVENLY MATCHED", Rgb255(250, 252, 255), Rgb255(120, 134, 156), true,
                    Rgb255(245, 215, 150)};
    }
    // The switch has no default, so a value without a case, such as an integer cast to Outcome,
    // falls through to this throw instead of leaving the function without a result.
    throw std::invalid_argument("end panel: unknown outcome");
}
}  // namespace

// Works in layers: the frame's relief goes into a height field, each pixel is then shaded as metal
// or screen, and the lettering is painted last so that it lies over the glow and scan lines.
Image EndPanel(Outcome outcome) {
    const PanelLook look = LookOf(outcome);
    constexpr int W = 200, H = 100, kFrame = 7;
    // Height map of the frame: a bevelled metal border around a sunken screen.
    Field height(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int edge = std::min({x, y, W - 1 - x, H - 1 - y});
            // The first factor climbs from the outer rim, the second has its limits reversed and
            // falls towards the screen. At edge 3 and 4 both are 1 and the metal stands at 4; at
            // edge 6 the second is 0.5 and the height is 2.
            height.At(x, y) = edge < kFrame ? 4 * Smoothstep(-0.5f, 2.5f, edge) *
                                                  Smoothstep(kFrame + 0.5f, kFrame - 2.5f, edge)
                                            : 0;
        }
    // A rivet in each corner, added on top of the frame's height. The 2.3 limit drops only the
    // corners of the 5 x 5 block (distance 2.83) and keeps their neighbours (2.24), and what
    // remains lies wholly within the frame.
    for (const auto& [cx, cy] : {std::pair{4, 4}, {W - 5, 4}, {4, H - 5}, {W - 5, H - 5}})
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (std::hypot(x - cx, y - cy) < 2.3f) height.At(x, y) += 1.5f;

    const Color glowColour = look.glow;
    const Color screenTop = look.screenTop;
    const Color screenBottom = look.screenBottom;
    const draw::TileNoise brushed(701);
    Canvas c(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The same distance as in the height map, so the change from metal to screen falls
            // exactly where the relief ends.
            const int edge = std::min({x, y, W - 1 - x, H - 1 - y});
            if (edge < kFrame) {
                // Lighting comes from the height field, which must be finished by now, rivets
                // included.
                const float lambert = draw::Lambert(height, x, y, 1.0f);
                const float highlight = 0.4f * draw::Specular(height, x, y, 1.0f, 20);
                // x is scaled down to a twentieth and y is not, so the noise varies slowly along a
                // row and quickly between rows: horizontal brush marks.
                const Color metal =
                    Rgb255(96, 102, 112) * (0.9f + 0.15f * brushed.At(x * 0.05f, y, 64));
                c.At(x, y) =
                    metal * (0.35f + 0.65f * lambert) + Color{highlight, highlight, highlight};
            } else {
                // Screen with a glow behind the lettering and faint scan lines.
                const float t = static_cast<float>(y) / H;
                const float dx = (x - W / 2.0f) / 80, dy = (y - 46.0f) / 34;
                // An elliptical falloff around (100, 46), behind the big word: 1 at the centre,
                // and about 0.22 at 80 pixels to the side or 34 up or down.
                const float glow = std::exp(-(dx * dx + dy * dy) * 1.5f);
                Color px = Mix(screenTop, screenBottom, t) + glowColour * (0.35f * glow);
                if (y % 2 == 0) px = px * 0.86f;
                // Inner shadow under the frame's top and left edges.
                px = px * (0.55f + 0.45f * Smoothstep(kFrame, kFrame + 5, std::min(x, y)));
                c.At(x, y) = px;
            }
        }

    const font::TrueType big(font::Face::SansBold, 33);
    const Field word = big.Render(look.word);
    draw::BevelStyle style;
    style.bevel = 3;
    style.relief = 1.4f;
    style.outlineWidth = 2;
    style.shadowDx = 3, style.shadowDy = 3, style.shadowBlur = 3;
    // The letters' halo takes the screen's glow colour, so the two read as one light.
    style.glow = glowColour * 0.6f;
    style.glowRadius = 6;
    style.top = look.letterTop, style.bottom = look.letterBottom;
    style.chrome = look.chrome;
    draw::BevelText(c, word, (W - word.Width()) / 2, 14, style);

    const font::TrueType small(font::Face::SansBold, 10, true);
    const Field line = small.Render(look.line);
    draw::PaintText(c, line, (W - line.Width()) / 2, 66, look.lineColour, Rgb255(8, 8, 8));
    return c.ToImage();
}

}  // namespace assetgen::ui
