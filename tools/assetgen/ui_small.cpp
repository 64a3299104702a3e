// The small pieces: line source, cursor, minimap marks, health bars and shots.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "draw_canvas.h"
#include "ui_pictures.h"

namespace assetgen::ui {

using draw::Canvas;
using draw::Color;
using draw::Field;
using draw::Rgb255;

namespace {
/// A tiny raised square: light top-left edge, dark bottom-right edge, body between.
Image BevelSquare(int size, Color light, Color body, Color dark) {
    // The body colour fills the square first; the edges are then drawn over it.
    Canvas c(size, size, body);
    for (int i = 0; i < size; ++i) {
        c.At(i, 0) = light, c.At(0, i) = light;
        c.At(i, size - 1) = dark, c.At(size - 1, i) = dark;
    }
    // The top-right and bottom-left corners belong to a light and a dark edge at once, and the
    // loop leaves them to whichever wrote last. Body colour makes the turn neutral; at size 4 that
    // gives five light, five dark and six body pixels.
    c.At(size - 1, 0) = body, c.At(0, size - 1) = body;
    return c.ToImage();
}
}  // namespace

Image LineSource() {
    return Canvas(1, 1, Rgb255(96, 240, 112)).ToImage();
}

// The arrow mask yields the rest: dilated it is the outline, the outline shifted is the shadow,
// and its inner distance is the relief that gets lit. The final test joins outline and shadow into
// the visible shape.
Image Cursor() {
    constexpr int W = 23, H = 29;
    Field arrow(W, H);
    draw::FillPolygon(
        arrow, {{1, 1}, {1, 22}, {6, 17.5f}, {10, 26.5f}, {14, 24.8f}, {10, 16}, {16.5f, 16}});
    // Grows the arrow by one pixel; the polygon starts at 1, which leaves room for this at the
    // left and top.
    const Field outline = draw::Dilate(arrow, 1);
    // A shadow cast down and right, part of the outline: it keeps the arrow visible on light and
    // dark ground alike.
    Field shadow(W, H);
    // The outline moved two pixels right and down. Clamped is needed because x - 2 and y - 2 are
    // negative in the first two columns and rows.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) shadow.At(x, y) = outline.Clamped(x - 2, y - 2);
    const Field inside = draw::DistanceInside(arrow);
    Field height(W, H);
    // Capping the distance at 2.5 makes a sloping rim around a flat top; uncapped, the slope would
    // run on to the middle of the arrow.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) height.At(x, y) = std::min(inside.At(x, y), 2.5f);
    Canvas c(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float lambert = draw::Lambert(height, x, y, 1.2f);
            const Color metal = Mix(Rgb255(236, 240, 244), Rgb255(150, 168, 186), y / float(H));
            // The arrow's coverage chooses between the near-black outline and the lit metal, so
            // partly covered edge pixels blend the two.
            Color px = Mix(Rgb255(14, 14, 16), metal * (0.45f + 0.55f * lambert), arrow.At(x, y));
            if (outline.At(x, y) < 0.3f) px = Rgb255(24, 24, 26);  // the shadow
            c.At(x, y) = px;
        }
    return c.ToImage([&](int x, int y) {
        // The top-left pixel is the hot spot and stays visible whatever the outline holds there.
        // The 0.3 must match the limit used for the shadow colour above, or outline pixels would
        // take the wrong colour or vanish.
        return (x == 0 && y == 0) || outline.At(x, y) >= 0.3f || shadow.At(x, y) >= 0.5f;
    });
}

Image MinimapBackground() {
    constexpr int S = 78;
    const draw::TileNoise noise(501);
    Canvas c(S, S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float n = noise.Fractal(x, y, S, 4, 4);
            Color px = Mix(Rgb255(18, 30, 22), Rgb255(36, 50, 34), n);
            // A faint survey grid, one line every five map cells.
            const int gx = (x * 33) % 650, gy = (y * 33) % 650;
            // One pixel spans 33 world units and 650 is five tiles of 130. Because the remainder
            // grows by 33 a pixel, exactly one pixel per period falls below 33: columns 0, 20 (660
            // leaves 10), 40 and 60, and the same rows.
            if (gx < 33 || gy < 33) px = px + Rgb255(10, 18, 12);
            if (y % 2 == 1) px = px * 0.9f;  // scan lines
            c.At(x, y) = px;
        }
    // Drawn last, over grid and scan lines. Dark at the top and left, light at the bottom and
    // right, the reverse of BevelSquare, so the map looks sunken.
    for (int i = 0; i < S; ++i) {
        c.At(i, 0) = Rgb255(20, 24, 22), c.At(0, i) = Rgb255(20, 24, 22);
        c.At(i, S - 1) = Rgb255(92, 116, 96), c.At(S - 1, i) = Rgb255(92, 116, 96);
    }
    return c.ToImage();
}

Image MinimapView() {
    constexpr int W = 20, H = 14;
    Canvas c(W, H, Rgb255(236, 244, 236));
    // The canvas is filled throughout; this test keeps just the one-pixel border and leaves the
    // middle transparent, so the map shows through.
    return c.ToImage([&](int x, int y) { return x == 0 || y == 0 || x == W - 1 || y == H - 1; });
}

Image MinimapDot(Side side) {
    const Color c = side == Side::Player ? Rgb255(110, 200, 255) : Rgb255(255, 96, 64);
    return Canvas(2, 2, c).ToImage();
}

Image MinimapMark(int owner) {
    switch (owner) {
        case 0:
            return BevelSquare(4, Rgb255(200, 198, 190), Rgb255(146, 144, 138), Rgb255(88, 86, 82));
        case 1:
            return BevelSquare(4, Rgb255(150, 200, 255), Rgb255(60, 120, 245), Rgb255(26, 60, 170));
        case 2:
            return BevelSquare(4, Rgb255(255, 170, 140), Rgb255(230, 56, 40), Rgb255(150, 26, 18));
    }
    // Any other owner is refused rather than drawn as neutral.
    throw std::invalid_argument("minimap mark: owner must be 0, 1 or 2");
}

Image HealthFill(Side side) {
    // Rows from the lit top edge to the shaded bottom one.
    const Color player[4] = {Rgb255(170, 255, 160), Rgb255(80, 226, 96), Rgb255(44, 180, 64),
                             Rgb255(26, 120, 42)};
    const Color enemy[4] = {Rgb255(255, 190, 130), Rgb255(246, 104, 52), Rgb255(200, 56, 30),
                            Rgb255(136, 32, 20)};
    // Points into one of the two local arrays, which outlive the loop that reads them.
    const Color* rows = side == Side::Player ? player : enemy;
    Canvas c(71, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 71; ++x) {
            // Faint notches every seven pixels read as cells of armour.
            const float notch = (x % 7 == 6) ? 0.78f : 1.0f;
            // Columns 6, 13 and so on to 69 are darkened: ten notches, with column 70 left at full
            // brightness at the right end.
            c.At(x, y) = rows[y] * notch;
        }
    return c.ToImage();
}

Image Shot(Side side, int kind) {
    const Color core = side == Side::Player ? Rgb255(236, 250, 255) : Rgb255(255, 244, 190);
    const Color hot = side == Side::Player ? Rgb255(100, 196, 255) : Rgb255(255, 150, 40);
    const Color rim = side == Side::Player ? Rgb255(36, 90, 170) : Rgb255(170, 54, 16);
    // Checked before the size is chosen, since the choice below would treat any kind other than 1
    // as the 6 x 6 shot.
    if (kind != 1 && kind != 2) throw std::invalid_argument("shot kind must be 1 or 2");
    const int size = kind == 1 ? 3 : 6;
    const float centre = size / 2.0f, radius = size / 2.0f;
    Canvas c(size, size);
    Field inside(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre to the middle of the pixel, in radii. In the 6 x 6 shot the
            // corners are at 1.18 and drop out, while their neighbours at 0.97 stay, which rounds
            // it.
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / radius;
            // Kind 1 is a 3 x 3 tracer whose dim corners keep it square and bright.
            inside.At(x, y) = kind == 1 || d < 0.98f ? 1.0f : 0.0f;
            // White-hot core, then a blend to the hot colour, then to the rim. In the 3 x 3 shot
            // the centre is pure core, the sides (0.67) are mostly hot and the corners (0.94) are
            // about halfway to the rim.
            c.At(x, y) = d < 0.35f   ? core
                         : d < 0.75f ? Mix(core, hot, (d - 0.35f) / 0.4f)
                                     : Mix(hot, rim, std::min(1.0f, (d - 0.75f) / 0.4f));
        }
    return c.ToImage([&](int x, int y) { return inside.At(x, y) > 0; });
}

}  // namespace assetgen::ui
