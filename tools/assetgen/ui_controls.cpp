// The controls on screen: the keys on a dark glass plate, on the title, in the help the game
// shows over the match (F1), and on the strip under the victory and defeat pictures.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

const Color kKeyColour = Rgb255(255, 206, 120);     // the keys, in the title's warm gold
const Color kActionColour = Rgb255(214, 218, 228);  // what they do
const Color kTextShadow = Rgb255(8, 8, 10);
const Color kGlass = Rgb255(10, 12, 20);
const Color kRim = Rgb255(120, 128, 142);
/// Between the keys and what they do.
constexpr int kColumnGap = 10;
constexpr float kPlateRadius = 6;

/// The distance from (x, y) into the rounded rectangle [x0, x1) x [y0, y1); negative outside.
float InsideRounded(int x, int y, int x0, int y0, int x1, int y1, float radius) {
    const float cx = std::clamp(x + 0.5f, x0 + radius, x1 - radius);
    const float cy = std::clamp(y + 0.5f, y0 + radius, y1 - radius);
    return radius - std::hypot(x + 0.5f - cx, y + 0.5f - cy);
}

/// A canvas that is one opaque plate, for a picture of its own.
Canvas PlateCanvas(int width, int height) {
    Canvas c(width, height, kGlass);
    GlassPlate(c, 0, 0, width, height, 1);
    return c;
}

/// The picture of a canvas that is one plate: its rounded corners are transparent.
Image OnPlate(const Canvas& c) {
    return c.ToImage([&](int x, int y) {
        // A pixel at a straight edge lies half a pixel inside: it belongs to the plate.
        return InsideRounded(x, y, 0, 0, c.Width(), c.Height(), kPlateRadius) > 0.25f;
    });
}

}  // namespace

void GlassPlate(Canvas& c, int x0, int y0, int x1, int y1, float opacity) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float inside = InsideRounded(x, y, x0, y0, x1, y1, kPlateRadius);
            if (inside <= 0) continue;
            const float edge = draw::Clamp01(inside);
            // Lighter towards the top: a sheen on the glass.
            const float t = static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
            const Color glass = kGlass + Rgb255(24, 26, 34) * (1 - Smoothstep(0, 0.5f, t));
            c.Blend(x, y, glass, opacity * edge);
            // A thin rim, lit at the top.
            const float rim = draw::Clamp01(1.5f - std::fabs(inside - 1.5f));
            c.Blend(x, y, kRim * (1.1f - 0.5f * t), 0.8f * rim);
        }
}

void PaintKeyLines(Canvas& c, int keysRight, int top, int lineHeight,
                   const std::vector<KeyLine>& lines, int pixelSize) {
    const font::TrueType face(font::Face::SansBold, pixelSize, true);
    int y = top;
    for (const KeyLine& line : lines) {
        if (!line.keys.empty()) {
            const Field keys = face.Render(line.keys);
            draw::PaintText(c, keys, keysRight - keys.Width(), y, kKeyColour, kTextShadow);
        }
        if (!line.action.empty())
            draw::PaintText(c, face.Render(line.action), keysRight + kColumnGap, y, kActionColour,
                            kTextShadow);
        y += lineHeight;
    }
}

draw::BevelStyle KeyHintStyle() {
    draw::BevelStyle style;
    style.top = Rgb255(255, 230, 150), style.bottom = Rgb255(255, 150, 40);
    style.bevel = 1.5f, style.relief = 1.0f, style.shine = 0.4f;
    style.outlineWidth = 2, style.shadowDx = 2, style.shadowDy = 2, style.shadowBlur = 2;
    return style;
}

Image ControlsHelp() {
    constexpr int W = 380, H = 250;
    Canvas c = PlateCanvas(W, H);
    const font::TrueType titleFace(font::Face::SansBold, 20, true);
    const Field title = titleFace.Render("CONTROLS");
    draw::BevelText(c, title, (W - title.Width()) / 2, 12, KeyHintStyle());
    PaintKeyLines(c, 138, 48, 19,
                  {{"LEFT CLICK", "select a robot"},
                   {"SHIFT + DRAG", "select every robot in the band"},
                   {"RIGHT CLICK", "send the selection there"},
                   {"SCREEN EDGE", "scroll the view"},
                   {"MINIMAP", "move the view there"},
                   {"P  /  PAUSE", "pause and go on"},
                   {"M  /  -  +", "mute, volume down and up"},
                   {"ALT + ENTER", "window or full screen"},
                   {"ESC", "end the match"}},
                  12);
    const font::TrueType footFace(font::Face::SansBold, 11, true);
    const Field foot = footFace.Render("F1: BACK TO THE MATCH");
    draw::PaintText(c, foot, (W - foot.Width()) / 2, H - 26, kKeyColour, kTextShadow);
    return OnPlate(c);
}

Image PlayAgainStrip() {
    constexpr int W = 200, H = 22;
    Canvas c = PlateCanvas(W, H);
    const font::TrueType face(font::Face::SansBold, 10, true);
    const Field again = face.Render("SPACE: PLAY AGAIN");
    const Field quit = face.Render("ESC: QUIT");
    const int gap = 12;
    const int x = (W - again.Width() - gap - quit.Width()) / 2, y = (H - again.Height()) / 2;
    draw::PaintText(c, again, x, y, kKeyColour, kTextShadow);
    draw::PaintText(c, quit, x + again.Width() + gap, y, kActionColour, kTextShadow);
    return OnPlate(c);
}

}  // namespace assetgen::ui
