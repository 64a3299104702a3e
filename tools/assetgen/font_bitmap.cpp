#include "font_bitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw_canvas.h"
#include "font_ttf.h"

namespace assetgen::font {

namespace {
using draw::Field;

struct Ink {
    Field coverage{1, 1};
    int left = 0, right = 0, top = 0, bottom = 0;  // inclusive bounds of the inked pixels
    int baseline = 0;
};

Ink Measure(const TrueType& face, char letter) {
    Ink ink;
    ink.coverage = face.Render(std::string(1, letter));
    ink.baseline = face.Ascent();
    const Field& c = ink.coverage;
    ink.left = c.Width(), ink.top = c.Height(), ink.right = -1, ink.bottom = -1;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.At(x, y) > 0.1f) {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            }
    if (ink.right < 0) throw std::runtime_error(std::string("font: empty glyph ") + letter);
    return ink;
}
}  // namespace

Image BitmapFont() {
    // Letters are drawn large and shrunk into their cells, a little wider than high, so the
    // lower-case letters get as much height as the 15 x 15 cell allows: one pixel of outline on
    // every side leaves 13 x 13 for the ink, ascenders and descenders included.
    constexpr int kInkRoom = kGlyphSize - 2;
    constexpr int kLarge = 96;
    const TrueType face(Face::SansBold, kLarge);
    std::vector<Ink> glyphs;
    int above = 0, below = 0, widest = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        glyphs.push_back(Measure(face, letter));
        const Ink& g = glyphs.back();
        above = std::max(above, g.baseline - g.top);
        below = std::max(below, g.bottom - g.baseline + 1);
        widest = std::max(widest, g.right - g.left + 1);
    }
    const float scaleY = static_cast<float>(kInkRoom) / static_cast<float>(above + below);
    const float scaleX = std::min(scaleY * 1.2f, static_cast<float>(kInkRoom) / widest);

    Field fill(kGlyphSize * kGlyphCount, kGlyphSize);
    const float baselineRow = 1 + above * scaleY;
    for (int i = 0; i < kGlyphCount; ++i) {
        const Ink& g = glyphs[static_cast<size_t>(i)];
        const float width = (g.right - g.left + 1) * scaleX;
        // Whole-pixel left edge keeps vertical strokes sharp.
        const float left = std::floor((kGlyphSize - width) / 2);
        for (int y = 0; y < kGlyphSize; ++y)
            for (int x = 0; x < kGlyphSize; ++x) {
                // Average 6 x 6 samples of the large letter over the cell pixel.
                float sum = 0;
                for (int sy = 0; sy < 6; ++sy)
                    for (int sx = 0; sx < 6; ++sx) {
                        const float u = g.left + (x + (sx + 0.5f) / 6 - left) / scaleX;
                        const float v = g.baseline + (y + (sy + 0.5f) / 6 - baselineRow) / scaleY;
                        sum += g.coverage.Sample(u - 0.5f, v - 0.5f);
                    }
                // Steepen the edges: a shrunk letter is otherwise soft.
                fill.At(i * kGlyphSize + x, y) = draw::Smoothstep(0.12f, 0.7f, sum / 36);
            }
    }
    const Field outline = draw::Dilate(fill, 1);
    draw::Canvas canvas(fill.Width(), fill.Height());
    const draw::Color bright = draw::Rgb255(255, 226, 140), deep = draw::Rgb255(255, 150, 40),
                      edge = draw::Rgb255(14, 10, 6);
    for (int y = 0; y < fill.Height(); ++y)
        for (int x = 0; x < fill.Width(); ++x) {
            const float t = static_cast<float>(y) / (kGlyphSize - 1);
            canvas.At(x, y) = Mix(edge, Mix(bright, deep, t), fill.At(x, y));
        }
    return canvas.ToImage([&](int x, int y) { return outline.At(x, y) > 0.3f; });
}

}  // namespace assetgen::font
