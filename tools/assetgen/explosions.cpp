// Explosion sheets: fireballs drawn procedurally, cell after cell, from a noise field that
// billows as the cells advance. Black is transparent, so every visible pixel is at least
// near-black and faint edges are left out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "generators.h"
#include "image.h"

namespace assetgen {

namespace {

constexpr int kCellWidth = 124;
constexpr int kCellHeight = 128;
/// Pixels this close to a cell's edge stay transparent, so cells never run into each other.
constexpr int kMargin = 2;

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double Smooth(double edge0, double edge1, double v) {
    const double t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}
double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

uint32_t Hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed ^ 0x9E3779B9u;
    for (const uint32_t v :
         {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z)}) {
        h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    return h;
}

double Lattice(int x, int y, int z, uint32_t seed) {
    return (Hash(x, y, z, seed) & 0xFFFFFFu) / static_cast<double>(0x1000000);
}

/// Smooth value noise in [0, 1).
double Noise(double x, double y, double z, uint32_t seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y)),
              zi = static_cast<int>(std::floor(z));
    const double fx = Smooth(0, 1, x - xi), fy = Smooth(0, 1, y - yi), fz = Smooth(0, 1, z - zi);
    double layer[2];
    for (int dz = 0; dz < 2; ++dz) {
        const double a =
            Mix(Lattice(xi, yi, zi + dz, seed), Lattice(xi + 1, yi, zi + dz, seed), fx);
        const double b =
            Mix(Lattice(xi, yi + 1, zi + dz, seed), Lattice(xi + 1, yi + 1, zi + dz, seed), fx);
        layer[dz] = Mix(a, b, fy);
    }
    return Mix(layer[0], layer[1], fz);
}

/// Four octaves of noise, in [0, 1).
double Billow(double x, double y, double z, uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1, frequency = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * Noise(x * frequency, y * frequency, z * frequency, seed + octave);
        weight += amplitude;
        amplitude *= 0.5;
        frequency *= 2.03;
    }
    return sum / weight;
}

struct Colour {
    double r = 0, g = 0, b = 0;
};
Colour Blend(const Colour& a, const Colour& b, double t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}

/// Fire from white-hot through yellow and orange to dull red.
Colour FireColour(double heat) {
    static constexpr std::array<Colour, 6> kRamp{{{90, 30, 12},
                                                  {170, 55, 14},
                                                  {235, 115, 25},
                                                  {255, 180, 60},
                                                  {255, 230, 140},
                                                  {255, 252, 230}}};
    const double scaled = Clamp01(heat) * (kRamp.size() - 1);
    const size_t i = std::min(static_cast<size_t>(scaled), kRamp.size() - 2);
    return Blend(kRamp[i], kRamp[i + 1], scaled - static_cast<double>(i));
}

/// One ball of flame and smoke. Many of them, growing, rising and cooling at their own pace,
/// make up a billowing fireball.
struct Puff {
    double x, y;    ///< centre at its start, cell pixels
    double radius;  ///< full-grown radius, pixels
    double start;   ///< when it appears, fraction of the explosion
    double rise;    ///< climb over the explosion, pixels
    double drift;   ///< sideways push over the explosion, pixels
    double heat;    ///< initial heat, 1 burns white
};

struct Style {
    int cells;
    uint32_t seed;
    int puffs;             ///< puffs in the fireball
    double spread;         ///< how far from the centre puffs start, pixels
    double size;           ///< typical full-grown puff radius, pixels
    double rise;           ///< typical climb of the smoke, pixels
    double heat;           ///< how white the core burns
    double cooling;        ///< how fast flame turns to smoke
    double smokeDarkness;  ///< 0: grey smoke, 1: black soot
    int sparks;            ///< glowing sparks thrown out
    int debris;            ///< dark fragments thrown out
    bool shockwave;        ///< a flat ring racing out along the ground
};

constexpr double kCentreX = kCellWidth / 2.0;
/// The wreck's body stands above its position point, so the fire centres a little higher.
constexpr double kCentreY = kCellHeight / 2.0 - 10.0;

std::vector<Puff> MakePuffs(const Style& style) {
    std::vector<Puff> puffs;
    for (int i = 0; i < style.puffs; ++i) {
        auto r = [&](int k) { return Lattice(i, k, 7, style.seed); };
        const double angle = r(1) * 6.2831853;
        const double distance = style.spread * std::sqrt(r(2));
        // The first puffs are the hot core; later ones burst out around it.
        const double start = i == 0 ? 0.0 : 0.28 * r(3) * r(3);
        puffs.push_back({kCentreX + std::cos(angle) * distance,
                         kCentreY + std::sin(angle) * distance * 0.8,
                         style.size * (0.55 + 0.6 * r(4)) * (i == 0 ? 1.2 : 1.0), start,
                         style.rise * (0.5 + r(5)), (r(6) - 0.5) * 16.0,
                         style.heat * (1.0 - 0.45 * distance / std::max(1.0, style.spread))});
    }
    return puffs;
}

struct Sample {
    double cover = 0;  ///< 0..1
    Colour colour;
};

/// The puffs at a pixel, `t` in (0, 1] through the explosion, later puffs drawn over earlier
/// ones. Each puff is shaded as a ball lit from the top left.
Sample Cloud(const Style& style, const std::vector<Puff>& puffs, double px, double py, double t) {
    Sample out;
    for (size_t i = 0; i < puffs.size(); ++i) {
        const Puff& puff = puffs[i];
        const double age = (t - puff.start) / (1.0 - puff.start);
        if (age <= 0) continue;
        const double grow = 1.0 - std::pow(1.0 - age, 4.0);
        const double radius = puff.radius * (0.45 + 0.55 * grow) * (1.0 + 0.25 * age);
        const double cx = puff.x + puff.drift * age + (puff.x - kCentreX) * 0.5 * grow;
        const double cy = puff.y - puff.rise * age * age + (puff.y - kCentreY) * 0.4 * grow;
        const double dx = (px - cx) / radius, dy = (py - cy) / radius;
        const double d2 = dx * dx + dy * dy;
        if (d2 >= 1.6) continue;
        const uint32_t seed = style.seed + static_cast<uint32_t>(i) * 977u;
        // Warped noise: the surface curls instead of just wobbling.
        const double warp = Billow(px / 14.0, py / 14.0, age * 2.0 + i, seed + 1u) - 0.5;
        const double churn =
            Billow(px / 8.0 + warp * 2.5, py / 8.0 - age * 3.0 - warp * 2.5, age * 3.0 + i, seed);
        // Ragged edge that eats inwards as the puff dissolves at the end.
        const double edge = 1.0 - 0.75 * Smooth(0.55, 1.0, age) * (1.2 - churn);
        const double d = std::sqrt(d2) + (churn - 0.5) * 0.7;
        if (d >= edge) continue;
        const double cover = Smooth(edge, edge - 0.12, d);
        const double nz = std::sqrt(std::max(0.0, 1.0 - std::min(1.0, d2)));
        const double light = Clamp01(0.35 + 0.65 * (-0.5 * dx - 0.55 * dy + 0.67 * nz));
        const double heat = puff.heat * (1.0 - std::pow(age, 0.6) * style.cooling) +
                            (1.0 - d) * 0.35 + (churn - 0.5) * 0.6;
        const double smoke = Smooth(0.38, 0.05, heat);
        const double grey = Mix(105, 48, style.smokeDarkness) * (0.7 + 0.5 * churn);
        const Colour soot{grey * 1.04 * light, grey * 0.98 * light, grey * 0.92 * light};
        // Flame glows from within, so it takes only part of the shading.
        const Colour flame = FireColour(heat);
        const double flameLight = 0.8 + 0.2 * light;
        const Colour lit{flame.r * flameLight, flame.g * flameLight, flame.b * flameLight};
        const Colour c = Blend(lit, soot, smoke);
        out.colour = Blend(out.colour, c, out.cover > 0 ? cover : 1.0);
        out.cover = std::max(out.cover, cover);
    }
    return out;
}

bool Inside(int x, int y) {
    return x >= kMargin && y >= kMargin && x < kCellWidth - kMargin && y < kCellHeight - kMargin;
}

void Plot(Image& cell, int x, int y, const Colour& c) {
    if (!Inside(x, y)) return;
    cell.At(x, y) = Rgb{static_cast<uint8_t>(std::clamp(c.r, 8.0, 255.0)),
                        static_cast<uint8_t>(std::clamp(c.g, 8.0, 255.0)),
                        static_cast<uint8_t>(std::clamp(c.b, 8.0, 255.0))};
}

/// Sparks and fragments on ballistic paths from the centre; sparks leave short trails.
void Particles(Image& cell, const Style& style, double t) {
    const double cx = kCentreX, cy = kCentreY;
    // Fragments show where they fly clear of the cloud; over it they would read as dirt.
    auto clear = [&](int x, int y) { return Inside(x, y) && cell.At(x, y) == kTransparent; };
    const int total = style.sparks + style.debris;
    for (int i = 0; i < total; ++i) {
        const bool spark = i < style.sparks;
        const double angle = Lattice(i, 1, 0, style.seed) * 6.2831853;
        const double speed = (spark ? 120 : 70) * (0.45 + 0.55 * Lattice(i, 2, 0, style.seed));
        const double life = spark ? 0.55 + 0.3 * Lattice(i, 3, 0, style.seed) : 0.9;
        if (t > life) continue;
        auto where = [&](double at) {
            const double lift = 30.0 * at;  // thrown upwards a little, then falling
            return std::array<double, 2>{
                cx + std::cos(angle) * speed * at,
                cy + std::sin(angle) * speed * at * 0.75 - lift + 60.0 * at * at};
        };
        const double fadeOut = 1.0 - t / life;
        if (spark) {
            for (int k = 0; k < 6; ++k) {
                const auto p = where(std::max(0.0, t - 0.012 * k));
                const double glow = std::sqrt(fadeOut) * (1.0 - 0.14 * k);
                if (!clear(static_cast<int>(p[0]), static_cast<int>(p[1]))) continue;
                Plot(cell, static_cast<int>(p[0]), static_cast<int>(p[1]),
                     Blend(Colour{180, 60, 10}, Colour{255, 240, 170}, glow));
            }
        } else {
            const auto p = where(t);
            const Colour chunk{58, 50, 44};
            for (int k = 0; k < 4; ++k)
                if (clear(static_cast<int>(p[0]) + k % 2, static_cast<int>(p[1]) + k / 2))
                    Plot(cell, static_cast<int>(p[0]) + k % 2, static_cast<int>(p[1]) + k / 2,
                         chunk);
        }
    }
}

Image RenderCell(const Style& style, int index) {
    const double t = (index + 1.0) / style.cells;
    const std::vector<Puff> puffs = MakePuffs(style);
    Image cell(kCellWidth, kCellHeight);
    for (int y = kMargin; y < kCellHeight - kMargin; ++y) {
        for (int x = kMargin; x < kCellWidth - kMargin; ++x) {
            Sample s = Cloud(style, puffs, x + 0.5, y + 0.5, t);
            if (style.shockwave && t < 0.45) {
                // Seen from above at an angle, a ring on the ground is a flat ellipse.
                const double ring = 14 + 110 * t;
                const double d = std::hypot((x + 0.5 - kCentreX) / ring,
                                            (y + 0.5 - kCentreY - 16) / (ring * 0.5));
                const double band = Smooth(0.16, 0.0, std::abs(d - 1.0)) * (1.0 - t / 0.45);
                if (band > s.cover * 0.9) {
                    s.colour = Blend(Colour{230, 150, 70}, Colour{255, 240, 200}, band);
                    s.cover = std::max(s.cover, std::min(1.0, band * 1.6));
                }
            }
            if (s.cover < 0.22) continue;
            const double k = std::min(1.0, s.cover * 1.1);
            Plot(cell, x, y, {s.colour.r * k, s.colour.g * k, s.colour.b * k});
        }
    }
    Particles(cell, style, t);
    return cell;
}

void WriteSheet(const Style& style, const Path& file) {
    Image sheet(kCellWidth * style.cells, kCellHeight);
    for (int i = 0; i < style.cells; ++i) sheet.Paste(RenderCell(style, i), i * kCellWidth, 0);
    WriteBmp(sheet, file);
}

}  // namespace

void GenerateExplosions(const Path& out) {
    // explosion2: a big rolling fireball that cools into a climbing column of black smoke.
    const Style rolling{17, 0x51A7u, 18, 17.0, 27.0, 30.0, 1.2, 1.15, 0.8, 14, 10, false};
    // explosion1: a sharp white flash with a shock ring on the ground and a shower of sparks,
    // burning out into thin grey smoke.
    const Style flash{15, 0xB00Cu, 16, 14.0, 23.0, 16.0, 1.5, 1.45, 0.25, 30, 3, true};
    WriteSheet(rolling, out / "explosion2.bmp");
    WriteSheet(flash, out / "explosion1.bmp");
}

}  // namespace assetgen
