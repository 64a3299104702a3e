// Off-screen 32-bit pictures and the one blit the game uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pictures/blit_kernels.h"
#include "platform/pictures/bmp_header.h"
#include "platform/pictures/draw_log.h"
#include "platform/pictures/rect.h"

struct SDL_Surface;
struct SDL_RWops;

namespace salvo::platform {

class PictureMemory;
class TextFont;

/// A 32-bit picture in system memory. Pure black (RGB 0, 0, 0) is transparent in every blit.
///
/// Behind the blit each picture keeps what makes it cheap: whether it holds black at all (a
/// picture without black is copied row by row), the runs of its other pixels once it is read
/// a second time unchanged, and what was last drawn on it (a blit that would only draw the
/// pixels already there is left out). The pixels are always those of the plain loop.
class Surface {
  public:
    /// A new picture of `width` x `height`, all black. Throws std::runtime_error on an empty size.
    static std::unique_ptr<Surface> Create(int width, int height);
    /// Reads a Windows bitmap file. Throws std::runtime_error naming the file when it cannot,
    /// also when its headers claim another size than `required` (when given), a side above
    /// 16,384, more pixels than the file holds or pixels inside the headers: such a file is
    /// refused before anything is allocated for its pixels (see CheckBmpHeader).
    static std::unique_ptr<Surface> LoadBmp(const std::filesystem::path& file,
                                            const std::optional<PictureSize>& required = {});
    /// The same from the bytes of a bitmap file in memory; `name` is used in messages.
    static std::unique_ptr<Surface> LoadBmp(std::span<const uint8_t> bytes, const std::string& name,
                                            const std::optional<PictureSize>& required = {});
    /// A picture of `cols` x `rows` copies of `cell` side by side, rows outer. The copies of a
    /// big cell share its pixels until something is drawn on the picture. Throws
    /// std::bad_alloc when the pixels of a small cell's copies cannot be had.
    static std::unique_ptr<Surface> Repeated(std::unique_ptr<Surface> cell, int cols, int rows);

    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Tells this picture from every other made in this process.
    uint64_t Id() const { return id_; }
    /// Changes whenever the picture's pixels change.
    uint64_t Version() const { return version_; }

    /// Copies `srcRect` of `src` to (x, y) on this picture; black source pixels are not drawn.
    /// There is no clipping: when the source rectangle is empty or leaves `src`, or the
    /// destination would leave this picture, nothing is drawn and the result is false.
    bool BltFast(int32_t x, int32_t y, const Surface& src, const Rect& srcRect);

    /// Copies the whole of `src`, scaled to `width` x `height`, to (x, y), black included.
    void StretchFrom(const Surface& src, int x, int y, int width, int height);

    /// Fills the picture with black.
    void Clear();
    /// The pixel at (x, y) as 0xRRGGBB. Throws std::out_of_range outside the picture.
    uint32_t GetPixel(int x, int y) const;
    /// Sets the pixel at (x, y) to 0xRRGGBB. Throws std::out_of_range outside the picture.
    void SetPixel(int x, int y, uint32_t rgb);

    /// The colour of the following DrawText calls, 0xRRGGBB.
    void SetForeColor(uint32_t rgb) { foreColor_ = rgb; }
    /// Draws `text` with its top-left corner at (x, y), background left as it is.
    void DrawText(const TextFont& font, int x, int y, std::string_view text);

    /// Writes the picture as a PNG file. Throws std::runtime_error when it cannot.
    void SavePng(const std::filesystem::path& file) const;

    /// The SDL picture behind this surface; for the platform layer only.
    SDL_Surface* Raw() const;

    /// For the screen's picture: from now on, keep account of what each frame draws, row by
    /// row, for TakeRowChanges.
    void TrackRowChanges();
    /// Sets `mayDiffer` to one flag a row: 0 where the row surely holds what it held at the
    /// last call (every row is 1 at the first call, without tracking, or with the fast paths
    /// off).
    void TakeRowChanges(std::vector<uint8_t>& mayDiffer);
    /// The picture's pixels changed behind its back (a lost screen): every row may differ.
    void ForgetRowChanges();

  private:
    enum class Black : uint8_t { Unknown, Absent, Maybe };

    Surface(SDL_Surface* owned, std::unique_ptr<PictureMemory> memory);
    /// Reads from `in`, which holds `size` bytes, and closes it.
    static std::unique_ptr<Surface> LoadBmp(SDL_RWops* in, int64_t size, const std::string& name,
                                            const std::optional<PictureSize>& required);
    /// The stored pixels: the whole picture, or its one cell while it is repeated.
    PixelPlane Plane() const;
    bool IsRepeated() const { return cellsAcross_ * cellsDown_ > 1; }
    /// Stores every copy of a repeated picture, so that it can be drawn on.
    void Unshare() const;
    /// Draws `w` x `h` of `src` from (sx, sy) at (dx, dy), by the cheapest loop that gives
    /// the plain loop's pixels; a repeated source one copy at a time.
    void Copy(const Surface& src, int sx, int sy, int dx, int dy, int w, int h);
    void CopyPiece(const Surface& src, const PixelPlane& from, int sx, int sy, int dx, int dy,
                   int w, int h, bool fast);
    /// Whether the stored pixels hold black, looked at once after a change that may add it.
    Black BlackPixels() const;
    /// The runs of a picture read a second time since its last change; null before that.
    const OpaqueRuns* Runs() const;
    /// Notes a change of the pixels; `black` says whether it may have added black ones.
    void Changed(bool mayAddBlack);
    void Note(const DrawRecord& step, int top, int bottom, bool paints, bool wholeRows);

    mutable std::unique_ptr<PictureMemory> memory_;  ///< the pixels of a big picture
    mutable SDL_Surface* surface_;                   ///< the stored pixels (SDL's own if small)
    int width_ = 0;
    int height_ = 0;
    mutable int cellsAcross_ = 1;  ///< copies of surface_ side by side
    mutable int cellsDown_ = 1;
    uint32_t foreColor_ = 0xFFFFFF;
    uint64_t id_;
    uint64_t version_ = 0;  ///< counts the changes of the pixels
    mutable Black black_ = Black::Unknown;
    mutable std::unique_ptr<OpaqueRuns> runs_;
    mutable int readsUnchanged_ = 0;  ///< blits from this picture since its last change
    mutable RepeatLog repeats_;       ///< mutable: being read ends a time of the log
    std::unique_ptr<RowChanges> rowChanges_;
};

}  // namespace salvo::platform
