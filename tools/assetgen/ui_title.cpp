// The title screen: a battlefield at dusk, walkers against the glow of burning ground, the name
// of the game in polished metal, the controls on a glass plate and the keys that start or quit.
// The game writes its credit line in white at (280, 40): the sky there stays dark and empty; and
// the player's record under the keys, where the ground is darkened for it.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "draw_canvas.h"
#include "draw_lettering.h"
#include "font_ttf.h"
#include "ui_pictures.h"

namespace assetgen::ui {

using draw::Canvas;
using draw::Color;
using draw::Field;
using draw::Point;
using draw::Rgb255;
using draw::Smoothstep;

namespace {

constexpr int W = 640, H = 480;
constexpr int kHorizon = 318;
/// Kept free for the credit line the game draws over the picture.
constexpr int kCreditX0 = 262, kCreditX1 = 410, kCreditY0 = 30, kCreditY1 = 64;
/// The plate of the controls, between the walkers' feet and the start key.
constexpr int kControlsX0 = 172, kControlsX1 = 468, kControlsY0 = 324, kControlsY1 = 398;
/// Kept dark for the record line the game draws under the keys.
constexpr int kRecordX0 = 150, kRecordX1 = 490, kRecordY0 = 458, kRecordY1 = 478;

bool InCreditArea(int x, int y) {
    return x >= kCreditX0 && x < kCreditX1 && y >= kCreditY0 && y < kCreditY1;
}

/// Sky from night blue overhead to the orange glow of fires along the horizon.
void PaintSky(Canvas& c) {
    const Color zenith = Rgb255(8, 10, 26), middle = Rgb255(40, 24, 52), low = Rgb255(150, 56, 34),
                horizon = Rgb255(250, 136, 52);
    const draw::TileNoise clouds(801);
    for (int y = 0; y < kHorizon + 40; ++y)
        for (int x = 0; x < W; ++x) {
            const float t = static_cast<float>(y) / kHorizon;
            Color sky = t < 0.55f   ? Mix(zenith, middle, Smoothstep(0.1f, 0.55f, t))
                        : t < 0.85f ? Mix(middle, low, Smoothstep(0.55f, 0.85f, t))
                                    : Mix(low, horizon, Smoothstep(0.85f, 1.0f, t));
            // Banks of smoke lit from below, thicker towards the horizon.
            const float n = clouds.Fractal(x * 1.0f, y * 2.6f, W, 3, 5);
            const float smoke = Smoothstep(0.45f, 0.75f, n) * Smoothstep(0.15f, 0.75f, t);
            sky = Mix(sky, Mix(Rgb255(30, 18, 24), Rgb255(120, 50, 34), Smoothstep(0.5f, 1, t)),
                      0.7f * smoke);
            // The brightest fire glow sits right of centre, behind the distant walkers.
            const float gx = (x - 420.0f) / 260, gy = (y - kHorizon) / 90.0f;
            sky = sky + Rgb255(120, 46, 10) * std::exp(-(gx * gx + gy * gy));
            c.At(x, y) = sky;
        }
    draw::Rng stars(802);
    for (int i = 0; i < 70; ++i) {
        const int x = stars.Int(0, W - 1), y = stars.Int(0, 120);
        if (InCreditArea(x, y) || (x > 60 && x < 580 && y > 70 && y < 210)) continue;
        c.At(x, y) = c.At(x, y) + Rgb255(140, 140, 160) * stars.Uniform(0.3f, 1.0f);
    }
}

/// A ridge line across the picture: y of its crest for each column.
std::vector<float> Ridge(uint32_t seed, float base, float amplitude, int cells) {
    const draw::TileNoise n(seed);
    std::vector<float> crest(W);
    for (int x = 0; x < W; ++x)
        crest[static_cast<size_t>(x)] = base - amplitude * n.Fractal(x, 0.5f, W, cells, 4, 0.55f);
    return crest;
}

void PaintRidge(Canvas& c, const std::vector<float>& crest, Color colour, Color rim) {
    for (int x = 0; x < W; ++x) {
        const float top = crest[static_cast<size_t>(x)];
        for (int y = std::max(0, static_cast<int>(top)); y < H; ++y) {
            const float a = draw::Clamp01(y + 1 - top);
            const Color shade = y < top + 2 ? rim : colour;
            c.Blend(x, y, shade, a);
        }
    }
}

/// Broken towers of a ruined town standing on a ridge.
void PaintRuins(Canvas& c, const std::vector<float>& crest, Color colour) {
    draw::Rng rng(803);
    Field mask(W, H);
    for (int x = 8; x < W - 20;) {
        const int w = rng.Int(8, 22), tall = rng.Int(8, 36);
        const float base = crest[static_cast<size_t>(x)] + 3;
        if (rng.Int(0, 3) != 0) {
            // Jagged broken top.
            std::vector<Point> poly{{float(x), base}, {float(x), base - tall}};
            for (int k = 1; k <= 3; ++k)
                poly.push_back({x + w * k / 4.0f, base - tall + rng.Uniform(-2, 9)});
            poly.push_back({float(x + w), base - tall * rng.Uniform(0.5f, 1)});
            poly.push_back({float(x + w), base});
            draw::FillPolygon(mask, poly);
        }
        x += w + rng.Int(0, 26);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) c.Blend(x, y, colour, mask.At(x, y));
}

/// Side view of a walking gun platform standing with its feet on `ground`, `size` pixels high,
/// facing right (`facing` +1) or left (-1). `bulky` selects the heavy, single-gun kind.
Field Walker(float footX, float ground, float size, float facing, bool bulky, float stride) {
    Field m(W, H);
    const float s = size / 100;
    auto p = [&](float x, float y) { return Point{footX + facing * x * s, ground - y * s}; };
    // Reverse-jointed legs: hip, knee forward, ankle back, flat foot.
    for (int leg = 0; leg < 2; ++leg) {
        const float swing = (leg == 0 ? 1 : -1) * stride;
        const Point hip = p(0, 62), knee = p(14 + swing, 36), ankle = p(-4 + swing * 1.4f, 8);
        const float thick = (bulky ? 6.5f : 5.0f) * s;
        draw::FillSegment(m, hip, knee, thick);
        draw::FillSegment(m, knee, ankle, thick * 0.8f);
        draw::FillPolygon(m, {p(-14 + swing * 1.4f, 0), p(-8 + swing * 1.4f, 9),
                              p(4 + swing * 1.4f, 9), p(14 + swing * 1.4f, 0)});
        draw::FillDisc(m, knee.x, knee.y, thick * 1.2f);
    }
    if (bulky) {
        // Heavy hull, one long cannon, a sensor mast.
        draw::FillPolygon(
            m, {p(-30, 64), p(-26, 90), p(10, 98), p(32, 88), p(36, 66), p(16, 56), p(-20, 56)});
        draw::FillSegment(m, p(28, 80), p(78, 82), 4.5f * s);
        draw::FillPolygon(m, {p(74, 77), p(84, 77), p(84, 87), p(74, 87)});
        draw::FillSegment(m, p(-20, 96), p(-26, 122), 1.2f * s);
        draw::FillDisc(m, p(-26, 122).x, p(-26, 122).y, 2.2f * s);
    } else {
        // Wedge-shaped cockpit, twin guns below the nose, a missile pod on the back.
        draw::FillPolygon(
            m, {p(-26, 66), p(-22, 84), p(6, 90), p(34, 80), p(38, 70), p(12, 58), p(-16, 58)});
        draw::FillSegment(m, p(24, 66), p(66, 64), 2.6f * s);
        draw::FillSegment(m, p(22, 60), p(60, 58), 2.6f * s);
        draw::FillPolygon(m, {p(-30, 82), p(-28, 98), p(-6, 98), p(-4, 84)});
        draw::FillSegment(m, p(-10, 98), p(-12, 112), 1.0f * s);
    }
    return m;
}

/// Lays a silhouette over the picture: dark body, a rim of firelight on the edges facing the
/// glow behind it, and a few lit slits.
void PaintSilhouette(Canvas& c, const Field& m, Color body, Color rim, float rimStrength) {
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const float a = m.At(x, y);
            if (a <= 0) continue;
            const float edge = draw::Clamp01(
                a - std::min({m.At(x, y - 1), m.At(x + 1, y - 1), m.At(x - 1, y - 1)}));
            c.Blend(x, y, Mix(body, rim, rimStrength * edge), a);
        }
}

void Flash(Canvas& c, float cx, float cy, float radius, float strength);

/// The lit visor of a walker: a small slit glowing in its side's colour.
void Visor(Canvas& c, Point at, float size, Color colour) {
    const int r = static_cast<int>(size * 3) + 1;
    for (int y = static_cast<int>(at.y) - r; y <= static_cast<int>(at.y) + r; ++y)
        for (int x = static_cast<int>(at.x) - r; x <= static_cast<int>(at.x) + r; ++x) {
            if (!c.Contains(x, y)) continue;
            const float dx = (x + 0.5f - at.x) / (size * 1.8f),
                        dy = (y + 0.5f - at.y) / (size * 0.6f);
            const float core = dx * dx + dy * dy < 1 ? 1.0f : 0.0f;
            const float halo = std::exp(-(dx * dx + dy * dy) * 0.35f);
            Color& p = c.At(x, y);
            p = Mix(p, Mix(colour, Color{1, 1, 1}, 0.4f), core) + colour * (0.5f * halo);
        }
}

/// A column of smoke rising from a fire on the ground and drifting to the left.
void Smoke(Canvas& c, float x0, float ground, float tall, uint32_t seed) {
    const draw::TileNoise n(seed);
    for (int y = static_cast<int>(ground - tall); y < static_cast<int>(ground); ++y)
        for (int x = static_cast<int>(x0 - tall); x < static_cast<int>(x0 + 30); ++x) {
            if (!c.Contains(x, y) || InCreditArea(x, y)) continue;
            const float up = (ground - y) / tall;  // 0 at the fire, 1 at the top
            const float centre = x0 - up * up * tall * 0.5f;
            const float width = 6 + up * 34;
            const float d = std::fabs(x - centre) / width;
            const float puff = n.Fractal(x * 1.0f, y * 1.0f + seed, W, 8, 4);
            // Thickest halfway up, thinning out at the fire and at the top.
            const float a = draw::Clamp01((1 - d) * 1.4f) * Smoothstep(0.3f, 0.6f, puff) *
                            std::min(1.0f, 4 * up * (1 - up)) * 0.8f;
            c.Blend(x, y, Mix(Rgb255(70, 40, 34), Rgb255(30, 22, 28), Smoothstep(0, 0.5f, up)), a);
        }
    Flash(c, x0, ground - 2, 4, 0.8f);
}

/// A flash of fire: a hot core and an orange halo.
void Flash(Canvas& c, float cx, float cy, float radius, float strength) {
    const int r = static_cast<int>(radius * 4);
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            if (!c.Contains(x, y) || InCreditArea(x, y)) continue;
            const float d = std::hypot(x - cx, y - cy) / radius;
            Color& p = c.At(x, y);
            p = p + Rgb255(255, 150, 60) * (strength * std::exp(-d * d * 0.5f));
            p = p + Rgb255(255, 240, 200) * (strength * std::exp(-d * d * 3));
        }
}

/// A tracer: a thin bright streak fading towards its tail.
void Tracer(Canvas& c, Point tail, Point head, Color colour) {
    Field m(W, H);
    draw::FillSegment(m, tail, head, 0.8f);
    const float len = std::hypot(head.x - tail.x, head.y - tail.y);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (m.At(x, y) <= 0) continue;
            const float t =
                ((x - tail.x) * (head.x - tail.x) + (y - tail.y) * (head.y - tail.y)) / (len * len);
            c.Blend(x, y, colour, m.At(x, y) * draw::Clamp01(t));
        }
}

void PaintGround(Canvas& c) {
    const draw::TileNoise n(804);
    for (int y = kHorizon; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float t = static_cast<float>(y - kHorizon) / (H - kHorizon);
            // Perspective: the noise stretches towards the viewer.
            const float depth = 1 / (t + 0.08f);
            const float u = (x - W / 2.0f) * 0.02f * depth, v = depth * 3;
            const float rough = n.Fractal(u * 20 + 400, v * 6, W, 4, 4);
            Color g = Mix(Rgb255(70, 38, 26), Rgb255(26, 20, 20), Smoothstep(0, 0.5f, t));
            g = g * (0.75f + 0.5f * rough);
            // Firelight on the ground from the glow on the horizon.
            const float gx = (x - 420.0f) / 300;
            g = g + Rgb255(70, 26, 8) * (std::exp(-gx * gx) * (1 - t) * (1 - t));
            c.At(x, y) = g;
        }
}

/// Wreckage in the foreground: broken slabs and a fallen girder, dark with a rim of firelight.
void Debris(Canvas& c) {
    Field m(W, H);
    draw::FillPolygon(m, {{520, 480}, {532, 452}, {566, 440}, {590, 456}, {604, 480}});
    draw::FillPolygon(m, {{586, 480}, {600, 446}, {640, 430}, {640, 480}});
    draw::FillSegment(m, {500, 470}, {610, 420}, 3.5f);
    draw::FillSegment(m, {560, 446}, {575, 420}, 2);
    draw::FillPolygon(m, {{0, 480}, {0, 462}, {30, 470}, {44, 480}});
    PaintSilhouette(c, m, Rgb255(14, 11, 14), Rgb255(255, 140, 70), 0.8f);
}

/// Darkens the ground under the record line, most in the middle, so white text reads on it.
void DarkenForRecord(Canvas& c) {
    for (int y = kRecordY0; y < kRecordY1; ++y)
        for (int x = kRecordX0; x < kRecordX1; ++x) {
            const float across =
                std::fabs(x - (kRecordX0 + kRecordX1) / 2.0f) / ((kRecordX1 - kRecordX0) / 2.0f);
            c.Blend(x, y, Rgb255(10, 8, 12), 0.85f * (1 - Smoothstep(0.8f, 1.0f, across)));
        }
}

}  // namespace

Image TitleScreen() {
    Canvas c(W, H);
    PaintSky(c);
    PaintRidge(c, Ridge(805, kHorizon - 40, 70, 3), Rgb255(70, 40, 58), Rgb255(130, 70, 60));
    const std::vector<float> near = Ridge(806, kHorizon - 4, 34, 5);
    PaintRuins(c, near, Rgb255(40, 26, 36));
    PaintRidge(c, near, Rgb255(40, 26, 36), Rgb255(90, 48, 40));
    PaintGround(c);
    Smoke(c, 470, kHorizon - 4, 150, 811);
    Smoke(c, 250, kHorizon - 8, 110, 812);
    Smoke(c, 610, kHorizon + 30, 120, 813);
    Flash(c, 470, kHorizon - 6, 7, 0.9f);

    // Distant walkers hazy in the smoke, then two close ones, dark against the glow.
    PaintSilhouette(c, Walker(520, kHorizon + 10, 60, -1, false, 4), Rgb255(50, 30, 38),
                    Rgb255(200, 110, 70), 0.6f);
    PaintSilhouette(c, Walker(575, kHorizon + 14, 52, -1, true, -3), Rgb255(50, 30, 38),
                    Rgb255(200, 110, 70), 0.6f);
    PaintSilhouette(c, Walker(470, 392, 130, -1, true, 6), Rgb255(22, 16, 20), Rgb255(230, 120, 60),
                    0.9f);
    Visor(c, {470 - 22 * 1.3f, 392 - 84 * 1.3f}, 2, Rgb255(255, 60, 40));
    Flash(c, 470 - 84 * 1.3f, 392 - 82 * 1.3f, 5, 1.0f);
    Tracer(c, {350, 287}, {200, 300}, Rgb255(255, 200, 120));
    PaintSilhouette(c, Walker(120, 470, 250, 1, false, -8), Rgb255(12, 10, 14),
                    Rgb255(255, 140, 70), 1.0f);
    Visor(c, {120 + 26 * 2.5f, 470 - 80 * 2.5f}, 4, Rgb255(80, 170, 255));
    Flash(c, 120 + 66 * 2.5f + 3, 470 - 64 * 2.5f, 5, 0.9f);
    Flash(c, 120 + 60 * 2.5f + 3, 470 - 58 * 2.5f, 4, 0.7f);
    Tracer(c, {236, 306}, {300, 312}, Rgb255(150, 210, 255));
    Debris(c);

    // The name of the game in polished metal.
    const font::TrueType titleFace(font::Face::SansBold, 132);
    const Field name = titleFace.Render("SALVO");
    // Lean the letters forward a little.
    Field leaning(name.Width() + 30, name.Height());
    for (int y = 0; y < leaning.Height(); ++y)
        for (int x = 0; x < leaning.Width(); ++x)
            leaning.At(x, y) = name.Sample(x - 0.2f * (leaning.Height() - y), y);
    draw::BevelStyle chrome;
    chrome.chrome = true;
    chrome.top = Rgb255(150, 190, 255);
    chrome.bottom = Rgb255(255, 170, 90);
    chrome.bevel = 7;
    chrome.relief = 0.9f;
    chrome.outlineWidth = 3;
    chrome.shadowDx = 7, chrome.shadowDy = 8, chrome.shadowBlur = 6;
    chrome.glow = Rgb255(90, 60, 40);
    chrome.glowRadius = 10;
    draw::BevelText(c, leaning, (W - leaning.Width()) / 2, 76, chrome);

    const font::TrueType subtitleFace(font::Face::SansBold, 15, true);
    const Field subtitle = subtitleFace.Render("R O B O T   B A T T L E   C O M M A N D");
    draw::PaintText(c, subtitle, (W - subtitle.Width()) / 2, 234, Rgb255(210, 216, 228),
                    Rgb255(10, 8, 12));

    const font::TrueType hintFace(font::Face::SansBold, 20, true);
    const Field start = hintFace.Render("SPACE: PLAY THE COMPUTER");
    draw::BevelStyle hint = KeyHintStyle();
    hint.glow = Rgb255(120, 60, 10), hint.glowRadius = 6;
    draw::BevelText(c, start, (W - start.Width()) / 2, 408, hint);
    const font::TrueType quitFace(font::Face::SansBold, 13, true);
    const Field quit = quitFace.Render("H: HOST A MATCH      J: JOIN A MATCH      ESC: QUIT");
    draw::PaintText(c, quit, (W - quit.Width()) / 2, 440, Rgb255(200, 190, 180), Rgb255(8, 8, 8));

    GlassPlate(c, kControlsX0, kControlsY0, kControlsX1, kControlsY1, 0.78f);
    PaintKeyLines(c, 302, kControlsY0 + 6, 16,
                  {{"LEFT CLICK", "select a robot"},
                   {"SHIFT + DRAG", "select a group"},
                   {"RIGHT CLICK", "send them there"},
                   {"P   M   - +   F1", "pause, sound, help"}},
                  11);
    DarkenForRecord(c);

    return c.ToImage();
}

}  // namespace assetgen::ui
