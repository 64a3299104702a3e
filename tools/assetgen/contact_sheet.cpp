// The review sheet: every picture of an asset folder at 1x with its name over a checkerboard
// (where the game sees transparent black), the robot sheets whole, and a test frame that puts
// robots, their first shots and explosions on the ground as the game would draw them.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "generators.h"
#include "image.h"
#include "robot_sheets.h"

namespace assetgen {

namespace {

// Every picture the game loads, in its loading order.
constexpr std::array<const char*, 35> kPictures{
    "robot1",     "robot",      "robot0",  "robot3",  "tile1",   "tile2",   "Base0",
    "Base1",      "Base2",      "barra",   "barra2",  "myfont",  "Vline",   "mouse",
    "SmallMap",   "smscreen",   "smsspos", "smsepos", "smblock", "smnode1", "smnode2",
    "explosion1", "explosion2", "live",    "live1",   "bullets", "bulletr", "Sbullet",
    "Rbullet",    "win",        "lose",    "draw",    "Slogo",   "again",   "controls"};

// DrawLabels throws when this font can't be opened, so no sheet is written without it.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr Rgb kBackground{30, 30, 36};
constexpr Rgb kLabelColour{225, 225, 230};
constexpr int kGap = 20;
// The strip kept free above each picture for its name.
constexpr int kLabelHeight = 18;
/// Pictures smaller than this are also shown enlarged, or they could not be judged at all.
constexpr int kTiny = 16;
constexpr int kZoom = 8;

struct Label {
    int x, y;
    std::string text;
};

bool IsKey(const Rgb& c) {
    return c == kTransparent;
}

/// `src` at (x, y), `zoom` times, with a checkerboard wherever it is transparent black.
void PasteOverChecker(Image& dst, const Image& src, int x, int y, int zoom = 1) {
    for (int sy = 0; sy < src.Height() * zoom; ++sy) {
        for (int sx = 0; sx < src.Width() * zoom; ++sx) {
            const Rgb& c = src.At(sx / zoom, sy / zoom);
            // The squares are measured in output pixels, after the zoom, so they stay 8 pixels
            // wide in enlarged pictures too.
            const bool light = ((sx / 8) + (sy / 8)) % 2 == 0;
            dst.Plot(x + sx, y + sy, IsKey(c) ? (light ? Rgb{96, 96, 106} : Rgb{66, 66, 74}) : c);
        }
    }
}

/// A keyed blit as the game does it: black source pixels are skipped.
void BlitKeyed(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!src.Contains(sx + x, sy + y)) continue;
            const Rgb& c = src.At(sx + x, sy + y);
            if (!IsKey(c)) dst.Plot(dx + x, dy + y, c);
        }
}

struct Picture {
    std::string name;
    Image image;
    bool present = false;
};

// A missing file is not an error: the picture comes back as 1x1 with `present` false, so the
// layout goes on and the sheet can mark it as missing. The name carries ".bmp", which Find
// expects.
Picture Load(const Path& dir, const std::string& stem) {
    Picture p{stem + ".bmp", Image(1, 1), false};
    const Path file = dir / p.name;
    if (std::filesystem::exists(file)) {
        p.image = ReadBmp(file);
        p.present = true;
    }
    return p;
}

// Returns a reference into `pictures`, valid as long as the vector isn't changed. A picture whose
// file is missing is still found; only a name that was never listed throws.
const Picture& Find(const std::vector<Picture>& pictures, const std::string& name) {
    for (const Picture& p : pictures)
        if (p.name == name) return p;
    throw std::logic_error("contact sheet: unknown picture " + name);
}

// `sheet` indexes kRobotSheets, `facing` is the row in that sheet and `pose` the column. The frame
// is centred on x, and its lower edge lies 10 pixels below y.
struct Placed {
    int sheet, facing, pose, x, y;
};

/// Robots of all four sheets on the ground tile at the game's scale, each with the shots of
/// a salvo where they are first drawn (one pass after firing), two explosions, and a selection
/// box with a health bar around the first robot of each row.
Image TestFrame(const std::vector<Picture>& pictures, std::vector<Label>& labels, int ox, int oy) {
    Image frame(640, 480, Rgb{60, 50, 40});
    const Picture& tile = Find(pictures, "tile1.bmp");
    // Without the tile the plain brown fill stays as the ground.
    if (tile.present)
        for (int y = 0; y < 480; y += tile.image.Height())
            for (int x = 0; x < 640; x += tile.image.Width()) frame.Paste(tile.image, x, y);

    std::vector<Placed> robots;
    // The three rows show each of the 24 facings once: 0, 3 to 21 in the first, 1, 4 to 22 in the
    // second, and 2, 5 to 23 in the third, which sheets 1 and 3 share. Sheet 3 starts at 357 = 45
    // + 4 * 78, right after the four robots of sheet 1.
    for (int i = 0; i < 8; ++i) robots.push_back({0, i * 3, i % 2, 45 + i * 78, 100});
    for (int i = 0; i < 8; ++i) robots.push_back({2, i * 3 + 1, i % 2, 45 + i * 78, 215});
    for (int i = 0; i < 4; ++i) robots.push_back({1, i * 3 + 2, i % 2, 45 + i * 78, 330});
    for (int i = 0; i < 4; ++i) robots.push_back({3, i * 3 + 14, i % 2, 357 + i * 78, 330});

    // Indexed by sheet number, so the order must follow kRobotSheets.
    const char* const shotPictures[] = {"bulletr.bmp", "Rbullet.bmp", "bullets.bmp", "Sbullet.bmp"};
    for (const Placed& r : robots) {
        const RobotSheet& sheet = kRobotSheets.at(static_cast<size_t>(r.sheet));
        const Picture& art = Find(pictures, Path(sheet.file).string());
        const int f = sheet.frame;
        BlitKeyed(frame, art.image, r.pose * f, r.facing * f, f, f, r.x - f / 2, r.y - (f - 10));
        labels.push_back({ox + r.x - 24, oy + r.y + 24,
                          Path(sheet.file).stem().string() + " " + std::to_string(r.facing)});
    }
    // Shots after the robots, as the game draws them.
    for (const Placed& r : robots) {
        const RobotSheet& sheet = kRobotSheets.at(static_cast<size_t>(r.sheet));
        const Picture& shot = Find(pictures, shotPictures[r.sheet]);
        const int size = sheet.kind == 1 ? 3 : 6;
        const Vec2 step = ShotStep(r.facing);
        const MuzzleRow& row = MuzzlesOf(sheet).at(static_cast<size_t>(r.facing));
        // A sheet of kind 1 fires two 3-pixel shots from muzzles 0 and 2 of its row; the others
        // fire one 6-pixel shot from muzzle 1.
        for (int s : sheet.kind == 1 ? std::vector<int>{0, 2} : std::vector<int>{1}) {
            const Offset& o = row.at(static_cast<size_t>(s));
            // The muzzle offset and one step of flight are added to the robot's position first and
            // rounded down once, so the fractions of both count.
            const int x = static_cast<int>(std::floor(r.x + o.dx + step.x));
            const int y = static_cast<int>(std::floor(r.y + o.dy + step.y));
            BlitKeyed(frame, shot.image, 0, 0, size, size, x, y);
        }
    }
    // Selection boxes and health bars, to see how the robots fill them.
    const Picture& line = Find(pictures, "Vline.bmp");
    const Rgb boxColour = line.image.At(0, 0);
    // The robots were pushed row by row, eight to a row, so 0, 8 and 16 are the first of each.
    // They come from sheets 0, 2 and 1.
    for (const Placed& r : {robots[0], robots[8], robots[16]}) {
        const bool twin = kRobotSheets.at(static_cast<size_t>(r.sheet)).kind == 1;
        // The box reaches `half` pixels to each side of the centre column, so it is 75 wide for
        // kind 1 and 73 for the others. Its bottom line, 10 below y, is where the robot's frame
        // ends.
        const int half = twin ? 37 : 36, top = twin ? -75 : -65;
        for (int x = -half; x <= half; ++x) {
            frame.Plot(r.x + x, r.y + top, boxColour);
            frame.Plot(r.x + x, r.y + 10, boxColour);
        }
        for (int y = top; y <= 10; ++y) {
            frame.Plot(r.x - half, r.y + y, boxColour);
            frame.Plot(r.x + half, r.y + y, boxColour);
        }
        // The bar is 71 wide, so starting 35 to the left centres it on the robot, five pixels
        // below the box.
        BlitKeyed(frame, Find(pictures, "live.bmp").image, 0, 0, 71, 4, r.x - 35, r.y + 15);
    }
    const Picture& big = Find(pictures, "explosion2.bmp");
    const Picture& sharp = Find(pictures, "explosion1.bmp");
    // The explosion frames are 124x128 and lie side by side, so frame 5 starts at x = 620. Taking
    // off half a frame, 62 and 64, centres it on (120, 420).
    BlitKeyed(frame, big.image, 124 * 5, 0, 124, 128, 120 - 62, 420 - 64);
    BlitKeyed(frame, sharp.image, 124 * 3, 0, 124, 128, 360 - 62, 420 - 64);
    BlitKeyed(frame, big.image, 124 * 12, 0, 124, 128, 560 - 62, 420 - 64);
    return frame;
}

// Something to place on the sheet. The image is only borrowed, from `pictures` or from the test
// frame, and must outlive the item; x and y are its top left corner, below the label.
struct Item {
    std::string label;
    const Image* image;
    int zoom;
    int x = 0, y = 0;
};

// The caller owns the surface and must free it.
SDL_Surface* ToSurface(const Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.Width(), image.Height(), 32,
                                                    SDL_PIXELFORMAT_RGB888);
    if (!s) throw std::runtime_error(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    SDL_LockSurface(s);
    for (int y = 0; y < image.Height(); ++y) {
        // Rows are found through the pitch, in bytes, because SDL may pad a row beyond width * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb& c = image.At(x, y);
            // The format holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so the
            // background 30, 30, 36 becomes 0x1E1E24.
            row[x] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

// Each label's x and y are the top left corner of its text. The font library is started and shut
// down within each call, so calls with different sizes don't depend on each other.
void DrawLabels(SDL_Surface* target, const std::vector<Label>& labels, int points) {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont(kFont, points);
    if (!font) throw std::runtime_error(std::string("cannot open font ") + kFont);
    const SDL_Color colour{kLabelColour.r, kLabelColour.g, kLabelColour.b, 255};
    for (const Label& label : labels) {
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, label.text.c_str(), colour);
        // A label that can't be rendered is left out; the rest of the sheet is still worth having.
        if (!text) continue;
        SDL_Rect at{label.x, label.y, text->w, text->h};
        SDL_BlitSurface(text, nullptr, target, &at);
        SDL_FreeSurface(text);
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace

// Everything is placed before the canvas is made, since its height is known only after the rows
// have been filled. The labels go on last, over the finished pictures, because they are drawn by
// SDL on the surface and not on the Image.
void WriteContactSheet(const Path& assetDir, const Path& pngFile) {
    std::vector<Picture> pictures;
    // The list is complete before any item points into it; adding a picture later could move them
    // all and leave the pointers dangling.
    for (const char* stem : kPictures) pictures.push_back(Load(assetDir, stem));
    std::vector<Label> labels;
    labels.push_back(
        {16, 10,
         "Salvo pictures in " + assetDir.string() + " at 1x; checkerboard = transparent black"});

    // Left: the four robot sheets side by side, each row numbered with its facing.
    constexpr int kSheetsTop = 60, kRowNumbers = 22;
    int x = 16;
    std::vector<Item> sheets;
    // The first four entries of kPictures must be the robot sheets in the order of kRobotSheets,
    // since one index serves both.
    for (size_t i = 0; i < 4; ++i) {
        const Picture& p = pictures.at(i);
        const int frame = kRobotSheets.at(i).frame;
        for (int facing = 0; facing < kFacings; ++facing)
            labels.push_back(
                {x, kSheetsTop + facing * frame + frame / 2 - 8, std::to_string(facing)});
        x += kRowNumbers;
        sheets.push_back({p.present ? p.name : p.name + " (missing)", &p.image, 1, x, kSheetsTop});
        // At least 120 pixels are kept for each sheet, so the name of a narrow or missing one
        // doesn't run into the next.
        x += std::max(p.image.Width(), 120) + kGap;
    }
    labels.push_back({16, kSheetsTop - 2 * kLabelHeight,
                      "facing r = turned r x 15 degrees clockwise from up; columns: walking "
                      "frames 1 and 2"});

    // Right: the test frame and the other pictures, flowing in rows.
    const int left = x + kGap, width = 2108;
    std::vector<Label> frameLabels;
    std::vector<Item> items;
    // Drawn with its origin at (0, 0), because its place on the canvas isn't known yet; its labels
    // are shifted further down.
    const Image frame = TestFrame(pictures, frameLabels, 0, 0);
    items.push_back(
        {"test frame (not a file): robots on tile1.bmp, shots one pass after firing", &frame, 1});
    std::vector<std::string> order{"Slogo.bmp", "win.bmp",      "lose.bmp",       "draw.bmp",
                                   "again.bmp", "controls.bmp", "explosion2.bmp", "explosion1.bmp"};
    // The large pictures named above come first, and the rest follow in loading order. Counting
    // starts at 4 because the robot sheets already stand on the left.
    for (size_t i = 4; i < pictures.size(); ++i)
        if (std::find(order.begin(), order.end(), pictures[i].name) == order.end())
            order.push_back(pictures[i].name);
    for (const std::string& name : order) {
        const Picture& p = Find(pictures, name);
        items.push_back({p.present ? p.name : p.name + " (missing)", &p.image, 1});
        const int w = p.image.Width(), h = p.image.Height();
        // Both sides must be under 16 pixels. A missing picture is 1x1 and would pass too, hence
        // the check for `present`.
        if (p.present && w < kTiny && h < kTiny)
            items.push_back({p.name + " x" + std::to_string(kZoom), &p.image, kZoom});
    }
    int cx = left, cy = 40, rowHeight = 0;
    for (Item& item : items) {
        // Room for the label too (about 7 pixels a character).
        const int w =
            std::max(item.image->Width() * item.zoom, static_cast<int>(item.label.size()) * 7);
        const int h = item.image->Height() * item.zoom + kLabelHeight;
        // An item wider than the whole row stays where it is when the row is empty; otherwise it
        // would only move down by a gap and fit no better.
        if (cx > left && cx + w > left + width) {
            cx = left;
            cy += rowHeight + kGap;
            rowHeight = 0;
        }
        item.x = cx;
        item.y = cy + kLabelHeight;
        cx += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    int height = cy + rowHeight + kGap;
    // The canvas must hold the taller of the two halves, the rows on the right or the longest
    // robot sheet on the left.
    for (const Item& s : sheets) height = std::max(height, s.y + s.image->Height() + kGap);

    Image canvas(left + width + kGap, height, kBackground);
    for (const Item& s : sheets) {
        PasteOverChecker(canvas, *s.image, s.x, s.y);
        labels.push_back({s.x, s.y - kLabelHeight, s.label});
    }
    for (const Item& item : items) {
        PasteOverChecker(canvas, *item.image, item.x, item.y, item.zoom);
        labels.push_back({item.x, item.y - kLabelHeight, item.label});
    }
    // The test frame was pushed first, so it is the front item, and its position turns the frame's
    // own label coordinates into those of the canvas.
    const Item& frameItem = items.front();
    for (Label& l : frameLabels) {
        l.x += frameItem.x;
        l.y += frameItem.y;
    }

    SDL_Surface* surface = ToSurface(canvas);
    try {
        DrawLabels(surface, labels, 12);
        DrawLabels(surface, frameLabels, 9);
    } catch (...) {
        // The surface is a plain SDL pointer that nothing else frees, so it is released before the
        // error goes on.
        SDL_FreeSurface(surface);
        throw;
    }
    const int saved = IMG_SavePNG(surface, pngFile.string().c_str());
    // Freed before the result is checked, so it is released whether or not the save succeeded.
    SDL_FreeSurface(surface);
    if (saved != 0)
        throw std::runtime_error("cannot write " + pngFile.string() + ": " + IMG_GetError());
}

}  // namespace assetgen
