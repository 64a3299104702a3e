/*
 * Stores pictures as SDL surfaces and draws on them while keeping the facts that let later blits
 * be cheap or left out. A drawing method first calls Unshare, so that it writes to the whole
 * picture and not to a shared cell, then draws, then reports the step to repeats_, Changed and
 * Note. Changed raises the version that other pictures' records compare, and drops the cached
 * runs. BltFast reaches the pixel loops through Copy and CopyPiece, while stretching and text go
 * through SDL. Reading a picture as a source also closes the current round of its own repeat log.
 */
#include "platform/pictures/surface.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/pictures/bmp_header.h"
#include "platform/pictures/fast_paths.h"
#include "platform/pictures/picture_memory.h"
#include "platform/pictures/text_font.h"

namespace salvo::platform {

namespace {
// XRGB: the top byte stays 0, so a pixel value compares equal to its colour.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kBytesPerPixel = 4;
/// Copies of a cell smaller than this (the line sources: one pixel, 640 times) are stored.
constexpr int64_t kMinSharedCellPixels = 64 * 64;
/// The widest or highest picture whose rows SDL can still address.
constexpr int64_t kMaxRepeatedSide = std::numeric_limits<int>::max() / kBytesPerPixel;

SDL_Surface* Prepare(SDL_Surface* s) {
    // Black is transparent in SDL's blits too (text, scaled copies switch it off); no RLE,
    // which would move the pixels out of reach of our own loops.
    SDL_SetColorKey(s, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(s, 0);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

void CheckInside(int w, int h, int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside a " + std::to_string(w) + " x " + std::to_string(h) +
                                " picture");
}

/// New zeroed (black) pixels; big pictures in picture memory.
SDL_Surface* NewPixels(int width, int height, std::unique_ptr<PictureMemory>& memory) {
    // The bound keeps width * 4 within an int: at most 536,870,911 pixels a row.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() / kBytesPerPixel)
        throw std::runtime_error("cannot create a picture of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    const int pitch = width * kBytesPerPixel;
    const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    SDL_Surface* s = nullptr;
    // 1024 x 512 pixels take exactly 2 MiB and go to picture memory; 640 x 480 take 1,228,800
    // bytes and stay with SDL. In the first case SDL does not own the pixels, so `memory` has to
    // outlive the surface.
    if (bytes >= PictureMemory::kHugePage) {
        memory = std::make_unique<PictureMemory>(bytes);  // zeroed: black
        s = SDL_CreateRGBSurfaceWithFormatFrom(memory->Data(), width, height, 32, pitch, kFormat);
    } else {
        s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFormat);
        if (s) SDL_FillRect(s, nullptr, 0);
    }
    if (!s) throw std::runtime_error(std::string("cannot create a picture: ") + SDL_GetError());
    return s;
}
}  // namespace

// Takes over `owned`, which must not be null, as its size is read here.
Surface::Surface(SDL_Surface* owned, std::unique_ptr<PictureMemory> memory)
    : memory_(std::move(memory)),
      surface_(Prepare(owned)),
      width_(owned->w),
      height_(owned->h),
      id_(NewDrawingId()) {}

Surface::~Surface() {
    // The body runs before memory_ is destroyed, so the surface goes before the pixels it may
    // point into.
    SDL_FreeSurface(surface_);
}

std::unique_ptr<Surface> Surface::Create(int width, int height) {
    std::unique_ptr<PictureMemory> memory;
    SDL_Surface* s = NewPixels(width, height, memory);
    auto surface = std::unique_ptr<Surface>(new Surface(s, std::move(memory)));
    // A new picture is known to be black, which saves BlackPixels a scan.
    surface->black_ = Black::Maybe;
    return surface;
}

std::unique_ptr<Surface> Surface::LoadBmp(const std::filesystem::path& file,
                                          const std::optional<PictureSize>& required) {
    SDL_RWops* in = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!in)
        throw std::runtime_error("cannot open the picture " + file.string() + ": " +
                                 SDL_GetError());
    return LoadBmp(in, SDL_RWsize(in), file.string(), required);
}

std::unique_ptr<Surface> Surface::LoadBmp(std::span<const uint8_t> bytes, const std::string& name,
                                          const std::optional<PictureSize>& required) {
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("cannot read the picture " + name + ": the file is too long");
    // SDL reads the caller's bytes in place; they are needed only until this call returns.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read the picture " + name + ": " + SDL_GetError());
    return LoadBmp(in, static_cast<int64_t>(bytes.size()), name, required);
}

std::unique_ptr<Surface> Surface::LoadBmp(SDL_RWops* source, int64_t fileSize,
                                          const std::string& name,
                                          const std::optional<PictureSize>& required) {
    using File = std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)>;
    // Closes the stream on every throw up to the release below.
    File in(source, &SDL_RWclose);
    // The headers are checked on the open file before SDL allocates what they ask for.
    std::array<uint8_t, kBmpHeadBytes> head{};
    const size_t got = SDL_RWread(in.get(), head.data(), 1, head.size());
    // A negative size means that SDL could not tell it, and it must be refused before the cast to
    // unsigned. The seek puts the stream back at the header, where SDL's loader starts.
    if (fileSize < 0 || SDL_RWseek(in.get(), 0, RW_SEEK_SET) != 0)
        throw std::runtime_error("cannot read the picture " + name + ": " + SDL_GetError());
    const PictureSize size = CheckBmpHeader(std::span<const uint8_t>(head.data(), got),
                                            static_cast<uint64_t>(fileSize), name, required);
    const auto refuse = [&](const char* what) {
        return std::runtime_error(std::string(what) + name + ": " +
                                  ExplainBmpFailure(SDL_GetError(), size));
    };
    // The 1 makes SDL close the stream, on failure too, so `in` has to let go of it first.
    SDL_Surface* loaded = SDL_LoadBMP_RW(in.release(), 1);
    if (!loaded) throw refuse("cannot read the picture ");
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, kFormat, 0);
    SDL_FreeSurface(loaded);
    if (!converted) throw refuse("cannot convert the picture ");
    return std::unique_ptr<Surface>(new Surface(converted, nullptr));
}

std::unique_ptr<Surface> Surface::Repeated(std::unique_ptr<Surface> cell, int cols, int rows) {
    if (!cell || cols <= 0 || rows <= 0 || int64_t{cell->width_} * cols > kMaxRepeatedSide ||
        int64_t{cell->height_} * rows > kMaxRepeatedSide)
        throw std::runtime_error("cannot repeat a picture " + std::to_string(cols) + " x " +
                                 std::to_string(rows) + " times");
    // This must come before the new counts are set, because Unshare works from the old ones when
    // the cell is itself a repeated picture.
    cell->Unshare();  // a cell is stored whole
    cell->cellsAcross_ = cols;
    cell->cellsDown_ = rows;
    cell->width_ *= cols;
    cell->height_ *= rows;
    // More copies of the same pixels add no black, so what is known of black_ still holds.
    cell->Changed(false);
    // A blit meets every copy it crosses one by one: small cells are cheaper stored whole.
    if (int64_t{cell->surface_->w} * cell->surface_->h < kMinSharedCellPixels) cell->Unshare();
    return cell;
}

PixelPlane Surface::Plane() const {
    return {static_cast<uint32_t*>(surface_->pixels), surface_->pitch / kBytesPerPixel, surface_->w,
            surface_->h};
}

// The picture looks the same afterwards, so version_ and the logs stay as they are. NewPixels may
// throw, but nothing has been altered by then.
void Surface::Unshare() const {
    if (!IsRepeated()) return;
    std::unique_ptr<PictureMemory> memory;
    SDL_Surface* whole = NewPixels(width_, height_, memory);
    const PixelPlane cell = Plane();
    const PixelPlane to{static_cast<uint32_t*>(whole->pixels), whole->pitch / kBytesPerPixel,
                        whole->w, whole->h};
    // With a 100 x 80 cell, the copy in row 1, column 2 lands at (200, 80).
    for (int row = 0; row < cellsDown_; ++row)
        for (int col = 0; col < cellsAcross_; ++col)
            BlitOpaque(cell, 0, 0, to, col * cell.width, row * cell.height, cell.width,
                       cell.height);
    // `cell` points into the old surface, so that is freed only after the copying, and before the
    // assignment to memory_ below releases the pixels it may use.
    SDL_FreeSurface(surface_);
    surface_ = Prepare(whole);
    memory_ = std::move(memory);
    cellsAcross_ = cellsDown_ = 1;
    runs_.reset();  // made for the cell (black_ stays: the same pixels, more of them)
}

SDL_Surface* Surface::Raw() const {
    Unshare();
    return surface_;
}

Surface::Black Surface::BlackPixels() const {
    // Scanning the cell is enough for a repeated picture. Maybe is kept even if later blits cover
    // the black: that costs speed, not correctness.
    if (black_ == Black::Unknown) black_ = HasKeyPixel(Plane()) ? Black::Maybe : Black::Absent;
    return black_;
}

const OpaqueRuns* Surface::Runs() const {
    // A picture read once (a text made for one pass) is not worth its runs.
    if (!runs_ && ++readsUnchanged_ >= 2) runs_ = std::make_unique<OpaqueRuns>(Plane());
    return runs_.get();
}

void Surface::Changed(bool mayAddBlack) {
    ++version_;
    runs_.reset();
    readsUnchanged_ = 0;
    // Otherwise black_ stands: a picture without black still has none.
    if (mayAddBlack) black_ = Black::Unknown;
}

void Surface::Note(const DrawRecord& step, int top, int bottom, bool paints, bool wholeRows) {
    if (rowChanges_) rowChanges_->Note(step, top, bottom, paints, wholeRows);
}

bool Surface::BltFast(int32_t x, int32_t y, const Surface& src, const Rect& r) {
    // Left and Top are tested first, so the subtractions below cannot overflow, and both sizes are
    // at least 1.
    if (r.Left < 0 || r.Top < 0 || r.Right <= r.Left || r.Bottom <= r.Top || r.Right > src.width_ ||
        r.Bottom > src.height_)
        return false;
    const int32_t w = r.Right - r.Left;
    const int32_t h = r.Bottom - r.Top;
    // Compared in 64 bits: x + w cannot overflow there.
    if (x < 0 || y < 0 || int64_t{x} + w > width_ || int64_t{y} + h > height_) return false;

    const DrawRecord step{DrawRecord::Kind::Blit, src.id_, src.version_, r, x, y, {}};
    // Even a blit that is then left out counts as a reading of the source.
    src.repeats_.Read();
    const bool fast = FastPaths() && &src != this;
    // A picture with row tracking never leaves a blit out, so each one reaches Note.
    if (!fast || rowChanges_) {
        repeats_.OtherChange();
    } else if (repeats_.Repeats(step, w, h)) {
        // The version stays the same too, so pictures that take their pixels from this one can go
        // on matching their own logs.
        return true;  // its pixels are there already
    }
    Unshare();
    Copy(src, r.Left, r.Top, x, y, w, h);
    Changed(false);  // a blit never draws black
    // Whole rows need the full width and a source without black; through a single black pixel the
    // old row would still show.
    Note(step, y, y + h, true, fast && x == 0 && w == width_ && src.BlackPixels() == Black::Absent);
    return true;
}

void Surface::Copy(const Surface& src, int sx, int sy, int dx, int dy, int w, int h) {
    // A picture copied onto itself takes the plain loop, as source and destination may overlap.
    const bool fast = FastPaths() && &src != this;
    const PixelPlane from = src.Plane();
    if (!src.IsRepeated()) {
        CopyPiece(src, from, sx, sy, dx, dy, w, h, fast);
        return;
    }
    // One piece for every copy of the cell that the rectangle meets.
    for (int top = sy; top < sy + h;) {
        const int cy = top % from.height;
        const int rows = std::min(from.height - cy, sy + h - top);
        // With a cell 100 wide, sx 250 and w 120, the first piece takes 50 columns from cx 50, and
        // the second takes 70 from cx 0, drawn at dx + 50.
        for (int left = sx; left < sx + w;) {
            const int cx = left % from.width;
            const int cols = std::min(from.width - cx, sx + w - left);
            CopyPiece(src, from, cx, cy, dx + (left - sx), dy + (top - sy), cols, rows, fast);
            left += cols;
        }
        top += rows;
    }
}

void Surface::CopyPiece(const Surface& src, const PixelPlane& from, int sx, int sy, int dx, int dy,
                        int w, int h, bool fast) {
    const PixelPlane to = Plane();
    if (!fast) {
        BlitPlain(from, sx, sy, to, dx, dy, w, h);
    } else if (src.BlackPixels() == Black::Absent) {
        BlitOpaque(from, sx, sy, to, dx, dy, w, h);
    } else if (const OpaqueRuns* runs = src.Runs()) {
        runs->Blit(from, sx, sy, to, dx, dy, w, h);
    } else {
        BlitKeyed(from, sx, sy, to, dx, dy, w, h);
    }
}

void Surface::StretchFrom(const Surface& src, int x, int y, int width, int height) {
    // SDL sees only surface_, so a shared source would be scaled as one cell.
    src.Unshare();
    Unshare();
    SDL_SetColorKey(src.surface_, SDL_FALSE, 0);  // a plain copy: black is copied too
    SDL_Rect to{x, y, width, height};
    const int rc = SDL_BlitScaled(src.surface_, nullptr, surface_, &to);
    // The key goes back on before the result is looked at, so a failed copy does not leave black
    // opaque for later blits.
    SDL_SetColorKey(src.surface_, SDL_TRUE, 0);
    src.repeats_.Read();
    repeats_.OtherChange();
    Changed(true);
    // SDL may have clipped `to`, so the step is noted from the arguments; RowChanges cuts the rows
    // to the picture itself. A stretch from x = -10 with width 660 covers whole rows of a 640 wide
    // picture.
    Note({DrawRecord::Kind::Stretch, src.id_, src.version_, {0, 0, width, height}, x, y, {}}, y,
         y + height, true, x <= 0 && int64_t{x} + width >= width_);
    // Thrown last, so the logs already count the picture as changed, whatever SDL managed to draw.
    if (rc != 0) throw std::runtime_error(std::string("scaled copy failed: ") + SDL_GetError());
}

void Surface::Clear() {
    Unshare();
    SDL_FillRect(surface_, nullptr, 0);
    repeats_.OtherChange();
    Changed(false);
    // Set after Changed, which was told false only to avoid a scan whose answer is known here.
    black_ = Black::Maybe;
    Note({DrawRecord::Kind::Fill, 0, 0, {}, 0, 0, {}}, 0, height_, true, true);
}

uint32_t Surface::GetPixel(int x, int y) const {
    CheckInside(width_, height_, x, y);
    const PixelPlane p = Plane();
    // The remainders find the pixel in a shared cell without storing the copies: with a cell 100
    // wide, x = 250 reads column 50.
    return p.Row(y % p.height)[x % p.width] & 0xFFFFFFu;
}

void Surface::SetPixel(int x, int y, uint32_t rgb) {
    CheckInside(width_, height_, x, y);
    Unshare();
    // Without the mask, a value with bits in the top byte would be drawn as black and yet miss the
    // test for 0 below.
    rgb &= 0xFFFFFFu;
    Plane().Row(y)[x] = rgb;
    repeats_.OtherChange();
    Changed(false);
    if (rgb == 0) black_ = Black::Maybe;
    // One pixel makes a whole row only in a picture one pixel wide.
    Note({DrawRecord::Kind::Pixel, rgb, 0, {}, x, y, {}}, y, y + 1, true, width_ == 1);
}

void Surface::DrawText(const TextFont& font, int x, int y, std::string_view text) {
    if (text.empty()) return;
    std::string line(text);
    SDL_Surface* rendered = font.Rendered(line, foreColor_);
    if (!rendered) return;  // nothing to draw; text drawing reports no failure
    Unshare();
    SDL_Rect to{x, y, rendered->w, rendered->h};
    // SDL clips text that leaves the picture and changes `to`, so the record below uses x and y.
    SDL_BlitSurface(rendered, nullptr, surface_, &to);
    repeats_.OtherChange();
    Changed(true);
    // The colour stands in the version field, so the same words in another colour count as a
    // different step. Text does not paint: its result depends on what lies beneath.
    Note({DrawRecord::Kind::Text,
          font.Id(),
          foreColor_,
          {0, 0, rendered->w, rendered->h},
          x,
          y,
          std::move(line)},
         y, y + rendered->h, false, false);
}

void Surface::TrackRowChanges() {
    // A second call keeps the account already begun.
    if (!rowChanges_) rowChanges_ = std::make_unique<RowChanges>(height_);
}

void Surface::TakeRowChanges(std::vector<uint8_t>& mayDiffer) {
    if (rowChanges_) {
        // Taken even with the fast paths off, so that steps do not pile up from frame to frame.
        // Forget then makes the first frame after switching them on again report every row.
        rowChanges_->Take(mayDiffer);
        if (FastPaths()) return;
        rowChanges_->Forget();
    }
    mayDiffer.assign(static_cast<size_t>(height_), 1);
}

void Surface::ForgetRowChanges() {
    if (rowChanges_) rowChanges_->Forget();
}

}  // namespace salvo::platform
