// The status bar: a gunmetal console across the bottom of the screen. The game writes the scores,
// kills, losses and the clock on it in white, and shows the acknowledgement messages through its
// transparent message window.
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

constexpr int kWidth = 640, kHeight = 115;
constexpr int kBarTop = 365;  // screen row of the bar's first row

/// A rectangle in bar pixels, [x0, x1) x [y0, y1).
struct Box {
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    /// Distance from (x, y) inside the box to its nearest edge.
    int Inset(int x, int y) const { return std::min({x - x0, y - y0, x1 - 1 - x, y1 - 1 - y}); }
    Box Grow(int k) const { return {x0 - k, y0 - k, x1 + k, y1 + k}; }
};

/// Screen row -> bar row.
constexpr int Row(int screenY) {
    return screenY - kBarTop;
}

// Where the game writes: numbers left-aligned at these columns, each about 14 pixels tall from
// the given screen row.
constexpr int kPlayerNumbersX = 220, kEnemyNumbersX = 572;
constexpr int kScoreY = 432, kKillsY = 448, kLossesY = 462;
constexpr int kClockX = 326, kClockY = 450;

// The message text shows only through this transparent window.
constexpr Box kMessageWindow{222, Row(397), 479, Row(419)};
constexpr Box kMessageBezel{212, Row(389), 489, Row(427)};
constexpr Box kMinimapBezel{4, Row(384), 95, Row(474)};
constexpr Box kMinimapWell{9, Row(389), 90, Row(469)};
constexpr Box kPlayerScreen{kPlayerNumbersX - 5, Row(kScoreY - 3), kPlayerNumbersX + 55,
                            Row(kLossesY + 16)};
constexpr Box kEnemyScreen{kEnemyNumbersX - 5, Row(kScoreY - 3), kEnemyNumbersX + 55,
                           Row(kLossesY + 16)};
constexpr Box kClockScreen{kClockX - 8, Row(kClockY - 4), kClockX + 50, Row(kClockY + 18)};
constexpr Box kLeftGrille{104, Row(432), 152, Row(474)};
constexpr Box kRightGrille{392, Row(432), 500, Row(474)};

struct Console {
    Field height{kWidth, kHeight};
    Canvas albedo{kWidth, kHeight};
};

/// Raises a bevelled plate: height climbs by `rise` over `bevel` pixels from the box's edge.
void RaisePlate(Console& c, const Box& b, float rise, int bevel) {
    for (int y = std::max(0, b.y0); y < std::min(kHeight, b.y1); ++y)
        for (int x = std::max(0, b.x0); x < std::min(kWidth, b.x1); ++x)
            c.height.At(x, y) += rise * Smoothstep(-0.5f, bevel - 0.5f, b.Inset(x, y));
}

void Rivet(Console& c, float cx, float cy) {
    for (int y = static_cast<int>(cy) - 3; y <= static_cast<int>(cy) + 3; ++y)
        for (int x = static_cast<int>(cx) - 3; x <= static_cast<int>(cx) + 3; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / 2.4f;
            if (d >= 1 || x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
            c.height.At(x, y) += 1.8f * std::sqrt(1 - d * d);
            c.albedo.At(x, y) = Rgb255(120, 124, 130);
        }
}

/// Horizontal ventilation slots cut into the plate.
void Grille(Console& c, const Box& b) {
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const int slot = (y - b.y0) % 6;
            if (slot < 3 && b.Inset(x, y) >= 2) {
                c.height.At(x, y) -= 2.5f;
                c.albedo.At(x, y) = Rgb255(22, 24, 27);
            }
        }
}

Console BuildConsole() {
    Console c;
    const draw::TileNoise brushed(601);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Brushed metal: streaks stretched along the bar.
            const float streak = brushed.At(x * 0.02f, y * 0.9f, 64);
            const float stain = brushed.Fractal(x, y, kWidth, 8, 3);
            c.albedo.At(x, y) = Rgb255(74, 80, 88) * (0.88f + 0.16f * streak - 0.1f * stain);
            c.height.At(x, y) = 3;
        }
    // Rounded rail along the top edge, where the console meets the battlefield.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < kWidth; ++x) {
            c.height.At(x, y) = 3 + 3.5f * std::sin(3.14159f * (y + 0.5f) / 9);
            c.albedo.At(x, y) = Rgb255(96, 102, 110);
        }
    for (int x = 0; x < kWidth; ++x) c.height.At(x, 9) = 1.5f;
    // Bevelled drop at both ends and the bottom.
    RaisePlate(c, Box{0, 10, kWidth, kHeight}, 1.5f, 3);

    RaisePlate(c, kMinimapBezel, 4, 3);
    RaisePlate(c, kMinimapWell, -6, 2);
    RaisePlate(c, kMessageBezel, 4, 3);
    RaisePlate(c, kMessageWindow.Grow(3), -5, 3);
    for (const Box& screen : {kPlayerScreen, kEnemyScreen, kClockScreen}) {
        RaisePlate(c, screen.Grow(2), 2, 2);
        RaisePlate(c, screen, -4, 2);
    }
    Grille(c, kLeftGrille);
    Grille(c, kRightGrille);
    for (const Box& b : {kMinimapBezel, kMessageBezel}) {
        Rivet(c, b.x0 + 3.5f, b.y0 + 3.5f), Rivet(c, b.x1 - 3.5f, b.y0 + 3.5f);
        Rivet(c, b.x0 + 3.5f, b.y1 - 3.5f), Rivet(c, b.x1 - 3.5f, b.y1 - 3.5f);
    }
    for (int x : {100, 300, 386, 506, 632}) Rivet(c, x + 0.5f, 16.5f), Rivet(c, x + 0.5f, 108.5f);
    return c;
}

Canvas Shade(const Console& c) {
    Canvas out(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float lambert = draw::Lambert(c.height, x, y, 1.0f);
            const float shadow = draw::CastShadow(c.height, x, y, 1.2f, 8, 1.0f);
            const float highlight = 0.35f * shadow * draw::Specular(c.height, x, y, 1.0f, 24);
            const float light = 0.4f + 0.6f * lambert * (0.45f + 0.55f * shadow);
            out.At(x, y) = c.albedo.At(x, y) * light + Color{highlight, highlight, highlight};
        }
    return out;
}

/// Dark glass of a read-out: a faint sheen at the top, scan lines, and thin rules between rows.
void Screen(Canvas& canvas, const Box& b, const std::vector<int>& rules) {
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const float t = static_cast<float>(y - b.y0) / static_cast<float>(b.y1 - b.y0);
            Color c = Mix(Rgb255(30, 40, 40), Rgb255(12, 17, 17), Smoothstep(0, 0.5f, t));
            if (y % 2 == 0) c = c * 0.85f;
            if (b.Inset(x, y) == 0) c = Rgb255(8, 10, 10);
            canvas.At(x, y) = c;
        }
    for (int r : rules)
        for (int x = b.x0 + 2; x < b.x1 - 2; ++x) canvas.At(x, r) = Rgb255(40, 58, 56);
}

/// A round lamp with a glow around it.
void Lamp(Canvas& canvas, float cx, float cy, Color colour) {
    for (int y = static_cast<int>(cy) - 8; y <= static_cast<int>(cy) + 8; ++y)
        for (int x = static_cast<int>(cx) - 8; x <= static_cast<int>(cx) + 8; ++x) {
            if (!canvas.Contains(x, y)) continue;
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            Color& p = canvas.At(x, y);
            if (d < 3.2f) {
                p = Mix(Color{1, 1, 1}, colour, Smoothstep(0, 3.2f, d + 0.6f)) *
                    (d > 2.6f ? 0.6f : 1.0f);
            } else {
                p = p + colour * (0.35f * std::exp(-(d - 3.2f) / 2.2f));
            }
        }
}

/// Labels right-aligned to end at `right`, centred on the game's text rows.
void RowLabels(Canvas& canvas, const font::TrueType& face, int right) {
    const Color ink = Rgb255(196, 202, 210), shade = Rgb255(16, 18, 20);
    const std::pair<const char*, int> rows[] = {
        {"SCORE", kScoreY}, {"KILLS", kKillsY}, {"LOSSES", kLossesY}};
    for (const auto& [text, screenY] : rows) {
        const Field label = face.Render(text);
        // The game's white digits sit about 2 to 10 pixels below their row: centre on row + 6.
        const int capCentre = face.Ascent() - 4;
        draw::PaintText(canvas, label, right - label.Width(), Row(screenY) + 6 - capCentre, ink,
                        shade);
    }
}

void Heading(Canvas& canvas, const font::TrueType& face, const std::string& text, int x, int y,
             Color colour) {
    const Field mask = face.Render(text);
    const Field glow = draw::Blur(draw::Dilate(mask, 1), 4);
    for (int py = 0; py < glow.Height(); ++py)
        for (int px = 0; px < glow.Width(); ++px)
            if (canvas.Contains(x + px, y + py))
                canvas.At(x + px, y + py) =
                    canvas.At(x + px, y + py) + colour * (0.35f * glow.At(px, py));
    draw::PaintText(canvas, mask, x, y, Mix(colour, Color{1, 1, 1}, 0.35f), Rgb255(10, 12, 16));
}

}  // namespace

Image StatusBar(Side own) {
    Canvas canvas = Shade(BuildConsole());
    // Rules between the rows of numbers.
    const std::vector<int> rules{Row(kKillsY - 1), Row(kLossesY - 1)};
    Screen(canvas, kPlayerScreen, rules);
    Screen(canvas, kEnemyScreen, rules);
    Screen(canvas, kClockScreen, {});
    // The minimap covers its well; one dark pixel of the well rims it.
    canvas.FillRect(kMinimapWell.x0, kMinimapWell.y0, kMinimapWell.x1, kMinimapWell.y1,
                    Rgb255(10, 12, 12));

    const font::TrueType labels(font::Face::SansBold, 9, true);
    const font::TrueType headings(font::Face::SansBold, 11, true);
    RowLabels(canvas, labels, kPlayerNumbersX - 8);
    RowLabels(canvas, labels, kEnemyNumbersX - 8);
    const Field time = labels.Render("TIME");
    draw::PaintText(canvas, time,
                    kClockScreen.x0 + (kClockScreen.x1 - kClockScreen.x0 - time.Width()) / 2,
                    kClockScreen.y0 - time.Height() - 1, Rgb255(196, 202, 210), Rgb255(16, 18, 20));

    // The player's own force on the left, over their own figures.
    const Color blue = Rgb255(90, 160, 255), red = Rgb255(255, 96, 70);
    const bool blueLeft = own == Side::Player;
    const char* const left = blueLeft ? "BLUE FORCE" : "RED FORCE";
    const char* const right = blueLeft ? "RED FORCE" : "BLUE FORCE";
    Lamp(canvas, 110, Row(414) + 0.5f, blueLeft ? blue : red);
    Heading(canvas, headings, left, 120, Row(408), blueLeft ? blue : red);
    const Field rightTitle = headings.Render(right);
    Lamp(canvas, 626, Row(414) + 0.5f, blueLeft ? red : blue);
    Heading(canvas, headings, right, 616 - rightTitle.Width(), Row(408), blueLeft ? red : blue);
    const Field scanner = labels.Render("TACTICAL");
    draw::PaintText(canvas, scanner, kMinimapBezel.x0 + 4, 8, Rgb255(150, 158, 168),
                    Rgb255(16, 18, 20));

    return canvas.ToImage([](int x, int y) { return !kMessageWindow.Contains(x, y); });
}

}  // namespace assetgen::ui
