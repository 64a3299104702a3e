/*
 * Composes text coverage masks onto a canvas, either as flat labels or as relief lettering shaded
 * through the height-map functions. BevelText works in a padded field of its own and shifts back
 * to canvas coordinates when painting. Its layers go down from back to front, glow, shadow,
 * outline and face, and each relies on the later ones covering it.
 */
#include "draw_lettering.h"

#include <algorithm>
#include <cmath>

namespace assetgen::draw {

// The shadow goes down first so the face covers it; at full coverage it still lets 15% of the
// background through. Blend drops pixels off the canvas, so text may overhang the edge.
void PaintText(Canvas& canvas, const Field& coverage, int x, int y, Color colour, Color shadow) {
    for (int py = 0; py < coverage.Height(); ++py)
        for (int px = 0; px < coverage.Width(); ++px)
            canvas.Blend(x + px + 1, y + py + 1, shadow, 0.85f * coverage.At(px, py));
    for (int py = 0; py < coverage.Height(); ++py)
        for (int px = 0; px < coverage.Width(); ++px)
            canvas.Blend(x + px, y + py, colour, coverage.At(px, py));
}

namespace {
/// Reflection of a landscape in polished metal: pale sky above, a hard dark horizon, warm ground
/// below; `t` runs from 0 at the top to 1 at the bottom.
Color Chrome(float t, Color top, Color bottom) {
    // At t = 0.5 the sky has reached `top` and the ground is still at its dark start, and the two
    // mix equally; that jump forms the horizon.
    const Color sky = Mix(Color{1, 1, 1}, top, Clamp01(t / 0.48f));
    const Color ground = Mix(Color{0.16f, 0.12f, 0.1f}, bottom, Clamp01((t - 0.52f) / 0.48f));
    return Mix(sky, ground, Smoothstep(0.46f, 0.54f, t));
}
}  // namespace

void BevelText(Canvas& canvas, const Field& coverage, int x, int y, const BevelStyle& s) {
    // Padding gives the effects room to spread beyond the text. The default style needs 5 + 4 + 2
    // for the vertical shadow, plus 2, so 13 pixels.
    const int margin =
        std::max({s.outlineWidth, std::abs(s.shadowDx) + s.shadowBlur + s.outlineWidth,
                  std::abs(s.shadowDy) + s.shadowBlur + s.outlineWidth, s.glowRadius * 2}) +
        2;
    const int w = coverage.Width() + 2 * margin, h = coverage.Height() + 2 * margin;
    Field letters(w, h);
    Stamp(letters, coverage, margin, margin);
    const Field outline = s.outlineWidth > 0 ? Dilate(letters, s.outlineWidth) : letters;
    const int ox = x - margin, oy = y - margin;

    if (s.glowRadius > 0) {
        const Field glow = Blur(Dilate(letters, s.glowRadius / 2), s.glowRadius);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                // At throws outside the canvas, unlike Blend, so this loop needs its own test.
                if (!canvas.Contains(ox + px, oy + py)) continue;
                Color& c = canvas.At(ox + px, oy + py);
                // Glow is added, not mixed, so it only brightens for positive colours and may pass
                // 1 until conversion.
                c = c + s.glow * glow.At(px, py);
            }
    }
    if (s.shadowDx != 0 || s.shadowDy != 0) {
        Field moved(w, h);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                moved.At(px, py) = outline.Clamped(px - s.shadowDx, py - s.shadowDy);
        const Field shadow = Blur(moved, s.shadowBlur);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                canvas.Blend(ox + px, oy + py, Color{0.02f, 0.02f, 0.02f},
                             s.shadowAlpha * shadow.At(px, py));
    }
    // The outline is filled beneath the letters too, so their half-covered edge pixels blend with
    // it rather than with the background.
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            canvas.Blend(ox + px, oy + py, s.outline, outline.At(px, py));

    // The rim rises from the outline to the flat face over `bevel` pixels.
    const Field inside = DistanceInside(letters);
    Field height(w, h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // The profile is a quarter circle, steep at the outline and level at the top. With
            // bevel 4, one pixel inside gives t = 0.25 and a height of about 2.65. The bevel must
            // be above zero, as it divides the distance.
            const float t = Clamp01(inside.At(px, py) / s.bevel);
            height.At(px, py) = s.bevel * std::sqrt(t * (2 - t));
        }
    // Softens the steps left by the distance field, which would otherwise show up as facets in the
    // normals.
    height = Blur(height, 2);
    const Vec3 light = TowardsLight();
    const float top = static_cast<float>(margin), span = static_cast<float>(coverage.Height());
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const float a = letters.At(px, py);
            if (a <= 0) continue;
            const Vec3 n = NormalAt(height, px, py, s.relief);
            // Same term as Lambert, worked out here because the chrome branch also needs the
            // normal.
            const float diffuse =
                std::max(0.0f, n.x * light.x + n.y * light.y + n.z * light.z) / light.z;
            const float highlight = Specular(height, px, py, s.relief, 30);
            // The gradient spans the whole mask height, so blank rows in the mask count: row 16 of
            // 32 gives t = 0.5.
            const float t = Clamp01((py - top) / span);
            Color c;
            if (s.chrome) {
                // The tilt of the rim shifts the reflected horizon.
                c = Chrome(Clamp01(t + 0.45f * n.y - 0.2f * n.x), s.top, s.bottom) *
                    (0.55f + 0.45f * diffuse);
            } else {
                // On the level face diffuse is 1 and the style's colours appear unchanged; a rim
                // turned away drops to 0.3 of them, or 0.55 with chrome.
                c = Mix(s.top, s.bottom, t) * (0.3f + 0.7f * diffuse);
            }
            c = c + Color{1, 1, 1} * (s.shine * highlight);
            canvas.Blend(ox + px, oy + py, c, a);
        }
}

}  // namespace assetgen::draw
