/*
 * Makes 32-bit pictures, blank or read from a bitmap, and copies, scales, edits and saves them
 * through SDL. Create and the LoadBmp overloads end in the private constructor, which passes the
 * SDL surface through Prepare, so the drawing methods can count on one pixel format and on black
 * as the colour key. Both public LoadBmp overloads open a stream and leave checking, decoding and
 * closing to the private one. StretchFrom switches its source's colour key off for a moment, state
 * that BltFast depends on.
 */
#include "platform/surface.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/bmp_header.h"
#include "platform/picture_memory.h"
#include "platform/text_font.h"

namespace salvo::platform {

namespace {
// XRGB: the top byte stays 0, so a pixel value compares equal to its colour.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;

// Returns its argument so that the constructor can call it in its initialiser list; callers have
// already ruled out null.
SDL_Surface* Prepare(SDL_Surface* s) {
    // Black is transparent in every blit; no RLE, which would move the pixels out of reach.
    SDL_SetColorKey(s, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(s, 0);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

// PixelAt does no checking of its own, so GetPixel and SetPixel call this first. In a picture 640
// wide, x = 639 passes and x = 640 throws.
void CheckInside(const SDL_Surface* s, int x, int y) {
    if (x < 0 || y < 0 || x >= s->w || y >= s->h)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside a " + std::to_string(s->w) + " x " +
                                std::to_string(s->h) + " picture");
}

// The pitch counts bytes, so the row is found on a byte pointer and only then is x added in whole
// pixels. With a pitch of 40, pixel (3, 2) starts at byte 2 * 40 + 3 * 4 = 92. Widening y first
// keeps the product from overflowing an int.
Uint32* PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                     static_cast<ptrdiff_t>(y) * s->pitch) +
           x;
}
}  // namespace

Surface::Surface(SDL_Surface* owned, std::unique_ptr<PictureMemory> memory)
    : memory_(std::move(memory)), surface_(Prepare(owned)) {}
// SDL does not free pixels it was merely lent, so memory_ releases them itself, after this body
// has freed the surface that points into them.
Surface::~Surface() {
    SDL_FreeSurface(surface_);
}

std::unique_ptr<Surface> Surface::Create(int width, int height) {
    constexpr int kBytesPerPixel = 4;
    // The width limit, 2147483647 / 4 = 536870911, keeps the pitch within an int.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / kBytesPerPixel)
        throw std::runtime_error("cannot create a picture of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    const int pitch = width * kBytesPerPixel;
    const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    if (bytes >= PictureMemory::kHugePage) {
        auto memory = std::make_unique<PictureMemory>(bytes);  // zeroed: black
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(memory->Data(), width, height, 32, pitch, kFormat);
        if (!s) throw std::runtime_error(std::string("cannot create a picture: ") + SDL_GetError());
        return std::unique_ptr<Surface>(new Surface(s, std::move(memory)));
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFormat);
    if (!s) throw std::runtime_error(std::string("cannot create a picture: ") + SDL_GetError());
    SDL_FillRect(s, nullptr, 0);
    return std::unique_ptr<Surface>(new Surface(s, nullptr));
}

std::unique_ptr<Surface> Surface::LoadBmp(const std::filesystem::path& file,
                                          const std::optional<PictureSize>& required) {
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in)
        throw std::runtime_error("cannot open the picture " + file.string() + ": " +
                                 SDL_GetError());
    // SDL_RWsize gives a negative number when it fails; the private overload refuses that before
    // using the size.
    return LoadBmp(in, SDL_RWsize(in), file.string(), required);
}

std::unique_ptr<Surface> Surface::LoadBmp(std::span<const uint8_t> bytes, const std::string& name,
                                          const std::optional<PictureSize>& required) {
    // SDL takes the length as an int, so a longer span must be refused before the cast.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("cannot read the picture " + name + ": the file is too long");
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read the picture " + name + ": " + SDL_GetError());
    return LoadBmp(in, static_cast<int64_t>(bytes.size()), name, required);
}

std::unique_ptr<Surface> Surface::LoadBmp(SDL_RWops* source, int64_t fileSize,
                                          const std::string& name,
                                          const std::optional<PictureSize>& required) {
    using File = std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)>;
    // Closes the stream on every throw until release() gives it up.
    File in(source, &SDL_RWclose);
    // The headers are checked on the open file before SDL allocates what they ask for.
    std::array<uint8_t, kBmpHeadBytes> head{};
    // A file shorter than the header buffer is no error yet: CheckBmpHeader gets just the bytes
    // that were read.
    const size_t got = SDL_RWread(in.get(), head.data(), 1, head.size());
    // SDL's loader reads from the current position, so the stream must go back to the start after
    // the header check.
    if (fileSize < 0 || SDL_RWseek(in.get(), 0, RW_SEEK_SET) != 0)
        throw std::runtime_error("cannot read the picture " + name + ": " + SDL_GetError());
    const PictureSize size = CheckBmpHeader(std::span<const uint8_t>(head.data(), got),
                                            static_cast<uint64_t>(fileSize), name, required);
    const auto refuse = [&](const char* what) {
        return std::runtime_error(std::string(what) + name + ": " +
                                  ExplainBmpFailure(SDL_GetError(), size));
    };
    // The 1 has SDL close the stream, even on failure; without release() it would be closed twice.
    SDL_Surface* loaded = SDL_LoadBMP_RW(in.release(), 1);
    if (!loaded) throw refuse("cannot read the picture ");
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, kFormat, 0);
    SDL_FreeSurface(loaded);
    if (!converted) throw refuse("cannot convert the picture ");
    return std::unique_ptr<Surface>(new Surface(converted, nullptr));
}

int Surface::Width() const {
    return surface_->w;
}
int Surface::Height() const {
    return surface_->h;
}

bool Surface::BltFast(int32_t x, int32_t y, const Surface& src, const Rect& r) {
    const SDL_Surface* s = src.surface_;
    // Right and Bottom are exclusive, so they may equal the source's width and height.
    if (r.Left < 0 || r.Top < 0 || r.Right <= r.Left || r.Bottom <= r.Top || r.Right > s->w ||
        r.Bottom > s->h)
        return false;
    const int32_t w = r.Right - r.Left;
    // A 32-pixel-wide piece fits a 640-wide picture at x = 608 (608 + 32 = 640) but is refused at
    // 609.
    const int32_t h = r.Bottom - r.Top;
    // Compared in 64 bits: x + w cannot overflow there.
    if (x < 0 || y < 0 || int64_t{x} + w > surface_->w || int64_t{y} + h > surface_->h)
        return false;
    SDL_Rect from{r.Left, r.Top, w, h};
    SDL_Rect to{x, y, w, h};
    return SDL_BlitSurface(src.surface_, &from, surface_, &to) == 0;
}

void Surface::StretchFrom(const Surface& src, int x, int y, int width, int height) {
    SDL_SetColorKey(src.surface_, SDL_FALSE, 0);  // a plain copy: black is copied too
    SDL_Rect to{x, y, width, height};
    const int rc = SDL_BlitScaled(src.surface_, nullptr, surface_, &to);
    // The key goes back on before the result is tested, so a failed copy cannot leave src drawing
    // its black pixels.
    SDL_SetColorKey(src.surface_, SDL_TRUE, 0);
    if (rc != 0) throw std::runtime_error(std::string("scaled copy failed: ") + SDL_GetError());
}

void Surface::Clear() {
    SDL_FillRect(surface_, nullptr, 0);
}

uint32_t Surface::GetPixel(int x, int y) const {
    CheckInside(surface_, x, y);
    // The mask drops the unused top byte.
    return *PixelAt(surface_, x, y) & 0xFFFFFFu;
}

void Surface::SetPixel(int x, int y, uint32_t rgb) {
    CheckInside(surface_, x, y);
    *PixelAt(surface_, x, y) = rgb & 0xFFFFFFu;
}

void Surface::DrawText(const TextFont& font, int x, int y, std::string_view text) {
    if (text.empty()) return;
    SDL_Surface* rendered = font.Rendered(std::string(text), foreColor_);
    if (!rendered) return;  // nothing to draw; text drawing reports no failure
    // Unlike BltFast, this lets SDL clip: text running over the edge is cut there, not dropped.
    SDL_Rect to{x, y, rendered->w, rendered->h};
    SDL_BlitSurface(rendered, nullptr, surface_, &to);
}

void Surface::SavePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace salvo::platform
