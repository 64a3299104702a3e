// The pixel loops behind Surface::BltFast. Every one of them gives the pixels of the plain
// loop: a source pixel of value 0 (black) leaves the destination pixel, any other replaces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace salvo::platform {

/// A rectangle of 32-bit pixels: `pixels` is its top-left corner, rows `stride` pixels apart.
struct PixelPlane {
    uint32_t* pixels = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    uint32_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

/// The reference: one pixel at a time, `w` x `h` from (sx, sy) of `src` to (dx, dy) of `dst`.
/// The callers have checked that both rectangles lie inside their planes.
void BlitPlain(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
               int h);
/// For a source without black pixels: rows copied whole.
void BlitOpaque(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
                int h);
/// The key test written so that the compiler turns it into vector instructions.
void BlitKeyed(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
               int h);
/// True when the plane holds a black pixel.
bool HasKeyPixel(const PixelPlane& plane);

/// The runs of non-black pixels of a picture that is read more often than written, row by
/// row: a blit then copies runs whole and never looks at a black pixel.
class OpaqueRuns {
  public:
    explicit OpaqueRuns(const PixelPlane& plane);
    void Blit(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
              int h) const;

  private:
    struct Run {
        int32_t begin;  ///< first pixel of the run
        int32_t end;    ///< one past its last pixel
    };
    std::vector<Run> runs_;
    std::vector<size_t> rowStart_;  ///< runs_ of row y are [rowStart_[y], rowStart_[y + 1])
};

}  // namespace salvo::platform
