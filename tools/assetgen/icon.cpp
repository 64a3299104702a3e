// The desktop icon, salvo.png: a steel-blue biped, rendered like its sprites but larger,
// firing both guns on a round dark badge. 128 x 128 with an alpha channel.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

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
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> icon(
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    if (!robot || !icon || robot->w != kSize || robot->h != kSize)
        throw std::runtime_error("cannot prepare the icon: " + std::string(SDL_GetError()));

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
            Uint8* q =
                static_cast<Uint8*>(icon->pixels) + static_cast<ptrdiff_t>(y) * icon->pitch + x * 4;
            q[0] = ToByte(c.r);
            q[1] = ToByte(c.g);
            q[2] = ToByte(c.b);
            q[3] = ToByte(c.a);
        }
    }
    const Path file = out / "salvo.png";
    if (IMG_SavePNG(icon.get(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace assetgen
