#include "terrain_tiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "draw_canvas.h"

namespace assetgen::terrain {

using draw::Canvas;
using draw::Clamp01;
using draw::Color;
using draw::Field;
using draw::Rgb255;
using draw::Smoothstep;

namespace {

constexpr int N = kTileSize;
// Heights are in pixels; the light ray climbs this much per pixel, which keeps the shadows of the
// tallest rocks inside the obstacle tile's margin.
constexpr float kShadowRise = 2.0f;
constexpr int kShadowReach = 16;

/// Unlit colour and height of a picture before shading.
struct Relief {
    Canvas albedo{N, N};
    Field height{N, N};
};

int WrapIndex(int v) {
    return ((v % N) + N) % N;
}

/// A pebble: an elliptic dome drawn with wrap-around so it may cross the tile's edge.
void AddPebble(Relief& r, float cx, float cy, float rx, float ry, float angle, float tall,
               Color colour) {
    const float c = std::cos(angle), s = std::sin(angle);
    const int reach = static_cast<int>(std::ceil(std::max(rx, ry))) + 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float px = std::floor(cx) + dx + 0.5f - cx, py = std::floor(cy) + dy + 0.5f - cy;
            const float u = (px * c + py * s) / rx, v = (-px * s + py * c) / ry;
            const float d2 = u * u + v * v;
            if (d2 >= 1) continue;
            const int x = WrapIndex(static_cast<int>(std::floor(cx)) + dx);
            const int y = WrapIndex(static_cast<int>(std::floor(cy)) + dy);
            r.height.At(x, y) += tall * std::sqrt(1 - d2);
            r.albedo.At(x, y) = Mix(r.albedo.At(x, y), colour, Smoothstep(1.0f, 0.6f, d2));
        }
}

/// Half the gap between the distances to the two nearest points of a jittered lattice that
/// repeats with the tile: small near the borders of the lattice's cells, which become the cracks
/// of dried mud.
float CellBorder(float x, float y, int cells, uint32_t seed) {
    const float size = static_cast<float>(N) / static_cast<float>(cells);
    const int gx = static_cast<int>(std::floor(x / size)),
              gy = static_cast<int>(std::floor(y / size));
    float f1 = 1e9f, f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = gx + dx, cy = gy + dy;
            const int wx = ((cx % cells) + cells) % cells, wy = ((cy % cells) + cells) % cells;
            draw::Rng jitter(seed + static_cast<uint32_t>(wy * cells + wx) * 7919u);
            const float px = (cx + jitter.Uniform(0.15f, 0.85f)) * size;
            const float py = (cy + jitter.Uniform(0.15f, 0.85f)) * size;
            const float d = std::hypot(px - x, py - y);
            if (d < f1)
                f2 = f1, f1 = d;
            else if (d < f2)
                f2 = d;
        }
    return (f2 - f1) / 2;
}

/// Box blur repeated three times with wrap-around, so it sees the picture as it repeats.
Field WrappedBlur(const Field& f, int radius) {
    Field a = f;
    for (int pass = 0; pass < 3; ++pass) {
        Field rows(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float sum = 0;
                for (int d = -radius; d <= radius; ++d) sum += a.Wrapped(x + d, y);
                rows.At(x, y) = sum / static_cast<float>(2 * radius + 1);
            }
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                float sum = 0;
                for (int d = -radius; d <= radius; ++d) sum += rows.Wrapped(x, y + d);
                a.At(x, y) = sum / static_cast<float>(2 * radius + 1);
            }
    }
    return a;
}

/// Takes out everything coarser than about `radius` pixels: the tile repeats 20 times across
/// the field, and any patch that size would show its period as a grid.
void FlattenCoarse(Field& f, int radius, bool multiply) {
    const Field coarse = WrappedBlur(f, radius);
    float mean = 0;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) mean += coarse.At(x, y);
    mean /= static_cast<float>(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float& v = f.At(x, y);
            v = multiply ? v * std::clamp(mean / coarse.At(x, y), 0.6f, 1.6f)
                         : v - coarse.At(x, y) + mean;
        }
}

/// Places `count` x `count` things, one in each cell of a grid over the tile at a random spot in
/// its cell: spread evenly, without the clumps and bare patches of purely random placement.
template <typename Place>
void Scatter(draw::Rng& rng, int count, Place place) {
    const float cell = static_cast<float>(N) / static_cast<float>(count);
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < count; ++i)
            place((i + rng.Uniform(0.1f, 0.9f)) * cell, (j + rng.Uniform(0.1f, 0.9f)) * cell);
}

Relief MakeGround() {
    Relief r;
    const draw::TileNoise ripple(101), tint(102), scorch(103), crack(104), grain(105);
    const Color dirt = Rgb255(78, 66, 52), rust = Rgb255(92, 69, 50), ash = Rgb255(62, 59, 56),
                burnt = Rgb255(36, 33, 31);
    draw::Rng speckle(106);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // Only small-scale relief and colour: ripples and flecks a dozen pixels across.
            float h =
                1.6f * ripple.Fractal(fx, fy, N, 10, 2) + 1.2f * grain.Fractal(fx, fy, N, 26, 2);
            Color c = Mix(dirt, rust, Smoothstep(0.3f, 0.75f, tint.Fractal(fx, fy, N, 10, 3)));
            c = Mix(c, ash, 0.5f * Smoothstep(0.4f, 0.75f, tint.Fractal(fx + 40, fy, N, 13, 2)));
            c = Mix(c, burnt, 0.35f * Smoothstep(0.45f, 0.8f, scorch.Fractal(fx, fy, N, 8, 3)));
            // Dried-mud cracks: the lattice is warped so the cracks wander, and their depth comes
            // and goes along them in many small patches, so no crack outline stands out.
            const float wx = fx + 7 * (crack.Fractal(fx, fy, N, 8, 2) - 0.5f);
            const float wy = fy + 7 * (crack.Fractal(fx + 50, fy, N, 8, 2) - 0.5f);
            const float patch =
                0.25f + 0.75f * Smoothstep(0.35f, 0.65f, crack.Fractal(fx, fy + 30, N, 6, 2));
            const float inCrack = patch * Smoothstep(0.9f, 0.2f, CellBorder(wx, wy, 6, 104));
            h -= inCrack * 1.3f;
            c = Mix(c, burnt, inCrack * 0.5f);
            c = c * speckle.Uniform(0.9f, 1.1f);
            r.albedo.At(x, y) = c;
            r.height.At(x, y) = h;
        }
    // Keep each colour channel's fine detail but give every patch of the tile the same mean.
    for (auto channel : {&Color::r, &Color::g, &Color::b}) {
        Field f(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) f.At(x, y) = r.albedo.At(x, y).*channel;
        FlattenCoarse(f, 12, true);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) r.albedo.At(x, y).*channel = f.At(x, y);
    }
    FlattenCoarse(r.height, 12, false);
    draw::Rng place(107);
    auto pebble = [&](float x, float y, float lo, float hi) {
        const float size = place.Uniform(lo, hi);
        const float grey = place.Uniform(0.65f, 1.05f);
        AddPebble(r, x, y, size, size * place.Uniform(0.6f, 1),
                  place.Uniform(0, std::numbers::pi_v<float>), size * 1.1f,
                  Rgb255(122 * grey, 112 * grey, 98 * grey));
    };
    Scatter(place, 4, [&](float x, float y) { pebble(x, y, 2.0f, 3.2f); });
    Scatter(place, 9, [&](float x, float y) { pebble(x, y, 0.9f, 2.0f); });
    return r;
}

constexpr float kGroundSheen = 0.08f;

/// Lights the relief: diffuse light from the top left, cast shadows and a sheen on steep lit faces
/// (`sheen` for things raised above the ground). With `ground` given, hollows between things raised
/// above that ground are darkened (ambient occlusion); bare ground is shaded exactly as in the
/// plain tile, so edges still join.
Canvas Shade(const Relief& r, const Field* ground, float sheen) {
    Field raised(N, N);
    if (ground)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) raised.At(x, y) = r.height.At(x, y) - ground->At(x, y);
    const Field around = draw::Blur(raised, 6);
    Canvas out(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float lambert = draw::Lambert(r.height, x, y, 1.0f, true);
            const float shadow =
                draw::CastShadow(r.height, x, y, kShadowRise, kShadowReach, 1.5f, true);
            const float hollow = std::max(0.0f, around.At(x, y) - raised.At(x, y));
            const float occlusion = std::clamp(1 - 0.06f * hollow, 0.45f, 1.0f);
            const float light = (0.42f + 0.58f * lambert * (0.35f + 0.65f * shadow)) * occlusion;
            // Bare ground keeps its own dull sheen so it matches the plain tile exactly.
            const float gloss =
                kGroundSheen + (sheen - kGroundSheen) * Clamp01(raised.At(x, y) / 2);
            const float highlight = gloss * shadow * draw::Specular(r.height, x, y, 1.0f, 18, true);
            out.At(x, y) =
                r.albedo.At(x, y) * light + Color{highlight, highlight, highlight * 0.95f};
        }
    return out;
}

// --- Obstacle: boulders and broken concrete ---

/// A boulder: a dome whose outline is roughened by noise.
void AddBoulder(Relief& r, Field& mask, float cx, float cy, float rx, float ry, float tall,
                Color colour, uint32_t seed) {
    const draw::TileNoise bumps(seed);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            const float angle = std::atan2(v, u);
            const float rough = 0.82f + 0.3f * bumps.At(angle * 1.6f + 10, 3.5f, 64) +
                                0.08f * bumps.At(x * 0.4f, y * 0.4f, 64);
            const float d = std::sqrt(u * u + v * v) / rough;
            if (d >= 1) continue;
            const float facets = 0.85f + 0.3f * bumps.At(x * 0.18f + 5, y * 0.18f, 64);
            const float grain = bumps.At(x * 0.7f + 3, y * 0.7f + 9, 64);
            const float h = tall * std::pow(1 - d * d, 0.6f) * facets + 1.6f * grain;
            if (h <= r.height.At(x, y)) continue;
            r.height.At(x, y) = h;
            const float streak = bumps.At(x * 0.9f, y * 0.25f + x * 0.2f, 64);
            r.albedo.At(x, y) = colour * (0.75f + 0.3f * streak + 0.15f * grain);
            mask.At(x, y) = 1;
        }
}

/// A broken concrete slab: a polygon with a bevelled rim and a top tilted by (tiltX, tiltY)
/// pixels of height per pixel.
void AddSlab(Relief& r, Field& mask, const std::vector<draw::Point>& outline, float tall,
             float tiltX, float tiltY, uint32_t seed) {
    Field cover(N, N);
    draw::FillPolygon(cover, outline);
    const Field inside = draw::DistanceInside(cover);
    const draw::TileNoise stain(seed);
    const Color concrete = Rgb255(124, 120, 110), dirty = Rgb255(92, 86, 78);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (cover.At(x, y) < 0.5f) continue;
            const float rim = Clamp01(inside.At(x, y) / 3.0f);
            const float h = (tall + tiltX * (x - 65) + tiltY * (y - 65)) * (0.55f + 0.45f * rim);
            if (h <= r.height.At(x, y)) continue;
            r.height.At(x, y) = h - 0.35f * stain.At(x * 0.7f, y * 0.7f, 64) * rim;
            r.albedo.At(x, y) = Mix(concrete, dirty, stain.Fractal(x, y, N, 6, 3));
            mask.At(x, y) = 1;
        }
}

/// Exposed, rusted reinforcing bar sticking out of a broken slab.
void AddRebar(Relief& r, draw::Point a, draw::Point b, float tall) {
    Field bar(N, N);
    draw::FillSegment(bar, a, b, 0.9f);
    const Color rust = Rgb255(120, 62, 36);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (bar.At(x, y) < 0.4f) continue;
            r.height.At(x, y) = std::max(r.height.At(x, y), tall);
            r.albedo.At(x, y) = Mix(r.albedo.At(x, y), rust, bar.At(x, y));
        }
}

// --- Capture pad ---

std::vector<draw::Point> Octagon(float inset, float cut) {
    const float a = inset, b = N - inset;
    return {{a + cut, a}, {b - cut, a}, {b, a + cut}, {b, b - cut},
            {b - cut, b}, {a + cut, b}, {a, b - cut}, {a, a + cut}};
}

struct PadColours {
    Color paint;  ///< markings on the plate
    Color lamp;   ///< light of the lamps
    float glow;   ///< how strongly the lamps shine
};

PadColours ColoursOf(int owner) {
    switch (owner) {
        case 0:
            return {Rgb255(176, 172, 158), Rgb255(210, 206, 190), 0.35f};
        case 1:
            return {Rgb255(52, 108, 225), Rgb255(110, 190, 255), 1.0f};
        case 2:
            return {Rgb255(210, 52, 36), Rgb255(255, 120, 70), 1.0f};
    }
    throw std::invalid_argument("base owner must be 0, 1 or 2");
}

}  // namespace

Image GroundTile() {
    return Shade(MakeGround(), nullptr, kGroundSheen).ToImage();
}

Image ObstacleTile() {
    Relief r = MakeGround();
    const Field ground = r.height;
    Field rock(N, N);
    // A tumbled heap of boulders with a broken slab of concrete thrown on top. Everything stays
    // some ten pixels inside the tile: shadows and darkened hollows reach that far, and the
    // border must stay plain ground to join the open tiles.
    AddSlab(r, rock, {{50, 36}, {88, 44}, {84, 72}, {62, 70}, {46, 62}}, 29, 0.10f, 0.08f, 201);
    AddSlab(r, rock, {{18, 88}, {37, 98}, {32, 110}, {14, 104}}, 13, 0.0f, -0.1f, 202);
    AddRebar(r, {86, 46}, {100, 40}, 30);
    AddRebar(r, {84, 58}, {98, 60}, 29);
    AddRebar(r, {50, 38}, {44, 28}, 27);
    struct Stone {
        float x, y, rx, ry, tall, grey;
    };
    const Stone stones[] = {
        {34, 36, 20, 17, 24, 1.0f},  {80, 26, 17, 14, 21, 0.92f}, {98, 64, 14, 16, 20, 1.05f},
        {30, 76, 17, 14, 22, 0.95f}, {70, 92, 19, 15, 21, 0.9f},  {58, 56, 16, 14, 25, 1.08f},
        {99, 98, 11, 10, 14, 1.0f},  {20, 56, 7, 10, 12, 0.96f},  {48, 106, 8, 6, 9, 1.02f},
        {104, 30, 7, 9, 11, 1.0f},   {56, 20, 9, 6, 10, 0.94f},
    };
    uint32_t seed = 210;
    for (const Stone& s : stones)
        AddBoulder(r, rock, s.x, s.y, s.rx, s.ry, s.tall,
                   Rgb255(98 * s.grey, 90 * s.grey, 80 * s.grey), seed++);
    // Rubble spilling around the heap, kept clear of the tile's border.
    draw::Rng place(220);
    for (int i = 0; i < 34; ++i) {
        const float size = place.Uniform(1.2f, 3.4f);
        const float angle = place.Uniform(0, 2 * std::numbers::pi_v<float>);
        const float dist = place.Uniform(34, 52);
        const float x = std::clamp(62 + std::cos(angle) * dist, 16.0f, 110.0f);
        const float y = std::clamp(62 + std::sin(angle) * dist, 16.0f, 110.0f);
        const float grey = place.Uniform(0.8f, 1.3f);
        AddPebble(r, x, y, size, size * 0.8f, angle, size * 1.1f,
                  Rgb255(118 * grey, 112 * grey, 102 * grey));
    }
    // Darken the ground close around the heap: dust and soot that settled against it.
    const Field halo = draw::Blur(rock, 6);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (rock.At(x, y) < 0.5f)
                r.albedo.At(x, y) = r.albedo.At(x, y) * (1 - 0.35f * halo.At(x, y));
    return Shade(r, &ground, 0.25f).ToImage();
}

Image BaseTile(int owner) {
    const PadColours team = ColoursOf(owner);
    Relief r = MakeGround();
    const Field ground = r.height;
    Field pad(N, N);
    draw::FillPolygon(pad, Octagon(3, 30));
    const Field edge = draw::DistanceInside(pad);
    const draw::TileNoise grime(301);
    const Color plate = Rgb255(104, 108, 112), seam = Rgb255(44, 46, 48),
                hazard = Rgb255(40, 40, 42);
    const float cx = N / 2.0f, cy = N / 2.0f;
    Field lamps(N, N);
    for (int i = 0; i < 8; ++i) {
        const float a = (i + 0.5f) * std::numbers::pi_v<float> / 4;
        draw::FillDisc(lamps, cx + 33 * std::cos(a), cy + 33 * std::sin(a), 3.2f);
    }
    Field arrows(N, N);
    for (int i = 0; i < 4; ++i) {
        // Chevrons on the four axes pointing at the hub.
        const float a = i * std::numbers::pi_v<float> / 2;
        const float c = std::cos(a), s = std::sin(a);
        auto at = [&](float along, float across) {
            return draw::Point{cx + c * along - s * across, cy + s * along + c * across};
        };
        draw::FillPolygon(arrows,
                          {at(44, 0), at(52, -9), at(56, -9), at(48, 0), at(56, 9), at(52, 9)});
    }
    Field emblem(N, N);
    draw::FillPolygon(emblem, {{cx, cy - 12}, {cx + 12, cy}, {cx, cy + 12}, {cx - 12, cy}});
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            if (pad.At(x, y) < 0.5f) continue;
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float rad = std::sqrt(dx * dx + dy * dy);
            const float e = edge.At(x, y);
            float h = 6 * Smoothstep(0, 4, e);
            Color c = Mix(plate, plate * 0.78f, grime.Fractal(x, y, N, 5, 4));
            // Striped rim band in the owner's colour.
            if (e > 5 && e < 11) {
                const bool stripe = static_cast<int>(std::floor((x + y) / 7.0f)) % 2 == 0;
                c = stripe ? team.paint : hazard;
                h -= 0.6f;
            }
            // Plate seams: a cross and the inner edge of the rim.
            if (std::fabs(dx) < 0.9f || std::fabs(dy) < 0.9f || std::fabs(e - 12.5f) < 0.7f) {
                if (rad > 40) h -= 1.4f, c = seam;
            }
            c = Mix(c, team.paint * 0.95f, arrows.At(x, y));
            // Recessed ring channel holding the lamps, and the raised hub.
            if (rad > 28 && rad < 38) h -= 2.2f * Smoothstep(28, 30, rad) * Smoothstep(38, 36, rad);
            if (rad > 28 && rad < 38) c = c * 0.65f;
            if (rad < 22) {
                h += 3.5f * Smoothstep(22, 19, rad);
                c = Mix(Rgb255(120, 124, 128), Rgb255(86, 88, 92), rad / 22);
                c = Mix(c, team.paint, emblem.At(x, y));
                h += 0.8f * emblem.At(x, y);
            }
            h += 1.6f * lamps.At(x, y);
            c = Mix(c, team.lamp * 0.8f, lamps.At(x, y));
            r.height.At(x, y) = 10 + h;
            r.albedo.At(x, y) = c;
        }
    Canvas shaded = Shade(r, &ground, 0.3f);
    // The lamps shine on their own: a core and a soft halo, stronger for an owned pad.
    const Field halo = draw::Blur(lamps, 6);
    const Field emblemGlow = draw::Blur(emblem, 4);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float k = team.glow * (0.8f * lamps.At(x, y) + 0.9f * halo.At(x, y)) +
                            team.glow * 0.25f * emblemGlow.At(x, y);
            shaded.At(x, y) = shaded.At(x, y) + team.lamp * k;
        }
    return shaded.ToImage([&](int x, int y) { return pad.At(x, y) >= 0.5f; });
}

}  // namespace assetgen::terrain
