// Robot sprite sheets: POV-Ray renders every facing and walking pose of a sheet as frames with
// an alpha channel; here they are laid out as 2 columns x 24 rows over the transparent black.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "generators.h"
#include "image.h"
#include "povray_runner.h"
#include "robot_sheets.h"

namespace assetgen {

namespace {

constexpr int kFrames = kFacings * kWalkFrames;
/// Edge pixels covered less than this (of 255) stay transparent: keyed blits have no partial
/// transparency, and a faint pixel would only show as a speck.
constexpr int kMinCoverage = 64;

const char* const kSceneFiles[] = {"robot.pov", "biped.inc", "walker.inc"};

void WriteText(const Path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::unique_ptr<PovrayJob> StartRobotRender(const RobotSheet& sheet, const Path& dir, int pixels,
                                            int first, int last) {
    std::filesystem::create_directories(dir);
    for (const char* name : kSceneFiles)
        std::filesystem::copy_file(Path(SALVO_SCENE_DIR) / name, dir / name);
    WriteText(dir / "sheet.inc", SheetInclude(sheet));
    const std::string size = std::to_string(pixels);
    const std::string lastFrame = std::to_string(kFrames - 1);
    // Frame n of the animation is facing n / 2 in walking pose n % 2 (clock = n).
    return std::make_unique<PovrayJob>(
        dir, std::vector<std::string>{"+Irobot.pov", "+Oframe.png", "+W" + size, "+H" + size, "+FN",
                                      "+UA", "+A0.05", "+AM2", "+R3", "+KFI0", "+KFF" + lastFrame,
                                      "+KI0", "+KF" + lastFrame, "+SF" + std::to_string(first),
                                      "+EF" + std::to_string(last), "-D", "+WT1"});
}

namespace {

/// The render over black: colour times coverage, every covered pixel at least near-black.
Image Flatten(const Path& png) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) throw std::runtime_error("cannot read " + png.string() + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) throw std::runtime_error("cannot convert " + png.string());
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
            const int alpha = p[3];
            if (alpha < kMinCoverage) continue;
            auto over = [&](uint8_t c) {
                return static_cast<uint8_t>(std::max<int>(kNearBlack.r, c * alpha / 255));
            };
            image.At(x, y) = Rgb{over(p[0]), over(p[1]), over(p[2])};
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

/// A frame that touches its own edge would bleed into the neighbouring frame.
void CheckFrame(const Image& frame, const RobotSheet& sheet, int n) {
    bool empty = true;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            if (frame.At(x, y) == kTransparent) continue;
            empty = false;
            if (x == 0 || y == 0 || x == frame.Width() - 1 || y == frame.Height() - 1) {
                throw std::runtime_error(std::string(sheet.file) + ": facing " +
                                         std::to_string(n / kWalkFrames) + " pose " +
                                         std::to_string(n % kWalkFrames + 1) +
                                         " reaches the edge of its frame");
            }
        }
    }
    if (empty) throw std::runtime_error(std::string(sheet.file) + ": empty frame");
}

Image AssembleSheet(const RobotSheet& sheet, const Path& dir) {
    Image out(sheet.frame * kWalkFrames, sheet.frame * kFacings);
    for (int n = 0; n < kFrames; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%02d.png", n);
        const Image frame = Flatten(dir / name);
        if (frame.Width() != sheet.frame || frame.Height() != sheet.frame)
            throw std::runtime_error(std::string(sheet.file) + ": rendered frame of wrong size");
        CheckFrame(frame, sheet, n);
        out.Paste(frame, (n % kWalkFrames) * sheet.frame, (n / kWalkFrames) * sheet.frame);
    }
    return out;
}

}  // namespace

void GenerateRobotSheets(const Path& out) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        throw std::runtime_error(std::string("SDL_image without PNG: ") + IMG_GetError());
    const TempDir work("salvo-robots");
    // All four sheets render at once; each render is one thread.
    std::vector<std::unique_ptr<PovrayJob>> jobs;
    for (const RobotSheet& sheet : kRobotSheets)
        jobs.push_back(StartRobotRender(sheet, work.Path() / Path(sheet.file).stem(), sheet.frame,
                                        0, kFrames - 1));
    for (size_t i = 0; i < jobs.size(); ++i) {
        const RobotSheet& sheet = kRobotSheets.at(i);
        try {
            jobs[i]->Wait();
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(sheet.file) + ": " + e.what());
        }
        WriteBmp(AssembleSheet(sheet, work.Path() / Path(sheet.file).stem()), out / sheet.file);
    }
}

}  // namespace assetgen
