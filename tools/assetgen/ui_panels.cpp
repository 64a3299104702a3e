// The victory and defeat panels shown over the last frame of a match.
#include <algorithm>
#include <cmath>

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

Image EndPanel(bool victory) {
    constexpr int W = 200, H = 100, kFrame = 7;
    // Height map of the frame: a bevelled metal border around a sunken screen.
    Field height(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int edge = std::min({x, y, W - 1 - x, H - 1 - y});
            height.At(x, y) = edge < kFrame ? 4 * Smoothstep(-0.5f, 2.5f, edge) *
                                                  Smoothstep(kFrame + 0.5f, kFrame - 2.5f, edge)
                                            : 0;
        }
    for (const auto& [cx, cy] : {std::pair{4, 4}, {W - 5, 4}, {4, H - 5}, {W - 5, H - 5}})
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (std::hypot(x - cx, y - cy) < 2.3f) height.At(x, y) += 1.5f;

    const Color glowColour = victory ? Rgb255(60, 200, 110) : Rgb255(230, 50, 30);
    const Color screenTop = victory ? Rgb255(16, 40, 34) : Rgb255(44, 14, 12);
    const Color screenBottom = victory ? Rgb255(8, 18, 16) : Rgb255(18, 8, 8);
    const draw::TileNoise brushed(701);
    Canvas c(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int edge = std::min({x, y, W - 1 - x, H - 1 - y});
            if (edge < kFrame) {
                const float lambert = draw::Lambert(height, x, y, 1.0f);
                const float highlight = 0.4f * draw::Specular(height, x, y, 1.0f, 20);
                const Color metal =
                    Rgb255(96, 102, 112) * (0.9f + 0.15f * brushed.At(x * 0.05f, y, 64));
                c.At(x, y) = metal * (0.35f + 0.65f * lambert) + Color{highlight, highlight, highlight};
            } else {
                // Screen with a glow behind the lettering and faint scan lines.
                const float t = static_cast<float>(y) / H;
                const float dx = (x - W / 2.0f) / 80, dy = (y - 46.0f) / 34;
                const float glow = std::exp(-(dx * dx + dy * dy) * 1.5f);
                Color px = Mix(screenTop, screenBottom, t) + glowColour * (0.35f * glow);
                if (y % 2 == 0) px = px * 0.86f;
                // Inner shadow under the frame's top and left edges.
                px = px * (0.55f + 0.45f * Smoothstep(kFrame, kFrame + 5, std::min(x, y)));
                c.At(x, y) = px;
            }
        }

    const font::TrueType big(font::Face::SansBold, 33);
    const Field word = big.Render(victory ? "VICTORY" : "DEFEAT");
    draw::BevelStyle style;
    style.bevel = 3;
    style.relief = 1.4f;
    style.outlineWidth = 2;
    style.shadowDx = 3, style.shadowDy = 3, style.shadowBlur = 3;
    style.glow = glowColour * 0.6f;
    style.glowRadius = 6;
    if (victory) {
        style.top = Rgb255(255, 246, 190), style.bottom = Rgb255(214, 140, 30);
        style.chrome = true;
    } else {
        style.top = Rgb255(255, 150, 120), style.bottom = Rgb255(150, 20, 12);
    }
    draw::BevelText(c, word, (W - word.Width()) / 2, 14, style);

    const font::TrueType small(font::Face::SansBold, 10, true);
    const Field line = small.Render(victory ? "MISSION ACCOMPLISHED" : "MISSION FAILED");
    draw::PaintText(c, line, (W - line.Width()) / 2, 66,
                    victory ? Rgb255(170, 240, 190) : Rgb255(255, 170, 150), Rgb255(8, 8, 8));
    return c.ToImage();
}

}  // namespace assetgen::ui
