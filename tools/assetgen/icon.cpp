// The desktop icon, salvo.png: a steel-blue biped, rendered like its sprites but larger,
// firing both guns on a round dark badge. 128 x 128 with an alpha channel, and the same
// picture averaged down for the smaller sizes of a desktop's icon theme.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "generators.h"
#include "povray_runner.h"
#include "robot_sheets.h"

namespace assetgen {

namespace {

constexpr int kSize = 128;
/// Facing 9 (135 degrees: towards the bottom right, visor in view) in the standing pose.
constexpr int kFrame = 9 * kWalkFrames;
/// The robot is drawn this many pixels above where its sprite frame puts it, to sit centred.
constexpr int kLift = 8;
/// Where the two gun tips of that frame land on the icon.
constexpr std::pair<float, float> kMuzzles[] = {{116.0f, 46.5f}, {41.5f, 93.0f}};

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Over(const Rgba& top, const Rgba& below) {
    const float a = top.a + below.a * (1 - top.a);
    if (a <= 0) return {};
    auto mix = [&](float t, float u) { return (t * top.a + u * below.a * (1 - top.a)) / a; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

/// How much of the pixel at (x, y) lies within `radius` of the centre, smoothed over a pixel.
float Coverage(float x, float y, float radius) {
    const float d = std::hypot(x - kSize / 2.0f, y - kSize / 2.0f);
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

/// The badge: a dark disc lit from the top left, a steel-blue rim and faint sight marks.
Rgba Badge(int px, int py) {
    const float x = px + 0.5f, y = py + 0.5f;
    const float outer = Coverage(x, y, 61.0f);
    if (outer <= 0) return {};
    const float light = std::clamp(1.0f - std::hypot(x - 44.0f, y - 38.0f) / 90.0f, 0.0f, 1.0f);
    Rgba c{0.06f + 0.12f * light, 0.07f + 0.14f * light, 0.09f + 0.18f * light, outer};
    const float rim = outer - Coverage(x, y, 57.5f);
    const float shine = std::clamp((kSize - x - y) / kSize + 0.5f, 0.3f, 1.0f);
    c = Over({0.27f * shine, 0.43f * shine, 0.70f * shine, rim}, c);
    const float ring = Coverage(x, y, 47.0f) - Coverage(x, y, 46.0f);
    c = Over({0.25f, 0.40f, 0.60f, 0.35f * ring}, c);
    return c;
}

/// A muzzle flash at (cx, cy): a white-hot core fading through yellow to orange.
Rgba Flash(int px, int py, float cx, float cy, float radius) {
    const float t = std::hypot(px + 0.5f - cx, py + 0.5f - cy) / radius;
    if (t >= 1) return {};
    const float heat = 1 - t;
    return {1.0f, 0.45f + 0.55f * heat, 0.08f + 0.7f * heat * heat, std::pow(heat, 1.3f)};
}

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

/// A square picture, row by row, in straight (not premultiplied) alpha.
struct Square {
    int size = 0;
    std::vector<Rgba> pixels;
    Rgba& At(int x, int y) { return pixels.at(static_cast<size_t>(y) * size + x); }
    const Rgba& At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * size + x); }
};

/// How much of source pixel s lies inside the source span [from, from + span), in pixels.
float Overlap(float from, float span, int s) {
    return std::max(0.0f, std::min(from + span, s + 1.0f) - std::max(from, static_cast<float>(s)));
}

/// Each target pixel is the average of the source area it covers, weighted by alpha so
/// transparent pixels lend no colour to the edge.
Square AverageDown(const Square& source, int size) {
    Square target{size, std::vector<Rgba>(static_cast<size_t>(size) * size)};
    const float span = static_cast<float>(source.size) / size;
    const auto first = [&](int t) { return static_cast<int>(t * span); };
    const auto end = [&](int t) {
        return std::min(source.size, static_cast<int>(std::ceil((t + 1) * span)));
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;  // colours premultiplied by alpha while summing
            for (int sy = first(y); sy < end(y); ++sy) {
                for (int sx = first(x); sx < end(x); ++sx) {
                    const float w = Overlap(y * span, span, sy) * Overlap(x * span, span, sx);
                    const Rgba& c = source.At(sx, sy);
                    sum.r += c.r * c.a * w;
                    sum.g += c.g * c.a * w;
                    sum.b += c.b * c.a * w;
                    sum.a += c.a * w;
                }
            }
            if (sum.a > 0)
                target.At(x, y) = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a,
                                   sum.a / (span * span)};
        }
    }
    return target;
}

void WritePng(const Square& picture, const Path& file) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, picture.size, picture.size, 32, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!surface)
        throw std::runtime_error("cannot prepare the icon: " + std::string(SDL_GetError()));
    for (int y = 0; y < picture.size; ++y) {
        for (int x = 0; x < picture.size; ++x) {
            const Rgba& c = picture.At(x, y);
            Uint8* q = static_cast<Uint8*>(surface->pixels) +
                       static_cast<ptrdiff_t>(y) * surface->pitch + x * 4;
            q[0] = ToByte(c.r);
            q[1] = ToByte(c.g);
            q[2] = ToByte(c.b);
            q[3] = ToByte(c.a);
        }
    }
    if (IMG_SavePNG(surface.get(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace

void GenerateIcon(const Path& out) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        throw std::runtime_error(std::string("SDL_image without PNG: ") + IMG_GetError());
    const TempDir work("salvo-icon");
    const RobotSheet& biped = kRobotSheets.at(0);  // the player's twin-gun robot
    StartRobotRender(biped, work.Path(), kSize, kFrame, kFrame)->Wait();
    const Path render = work.Path() / ("frame" + std::to_string(kFrame / 10) +
                                       std::to_string(kFrame % 10) + ".png");
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(
        IMG_Load(render.string().c_str()), &SDL_FreeSurface);
    if (!loaded) throw std::runtime_error("cannot read " + render.string() + ": " + IMG_GetError());
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> robot(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!robot || robot->w != kSize || robot->h != kSize)
        throw std::runtime_error("cannot prepare the icon: " + std::string(SDL_GetError()));

    Square icon{kSize, std::vector<Rgba>(static_cast<size_t>(kSize) * kSize)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Rgba c = Badge(x, y);
            const int ry = y + kLift;
            if (ry < kSize) {
                const Uint8* p = static_cast<const Uint8*>(robot->pixels) +
                                 static_cast<ptrdiff_t>(ry) * robot->pitch + x * 4;
                c = Over({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, c);
            }
            for (const auto& [mx, my] : kMuzzles) c = Over(Flash(x, y, mx, my, 8.0f), c);
            icon.At(x, y) = c;
        }
    }
    WritePng(icon, out / "salvo.png");
    for (const int size : kSmallerIconSizes)
        WritePng(AverageDown(icon, size), out / ("salvo-" + std::to_string(size) + ".png"));
}

}  // namespace assetgen
