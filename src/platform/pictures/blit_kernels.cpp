/*
 * Copies rectangles of pixels so that source pixels equal to the key leave the destination alone.
 * The loops differ in what must be known first: BlitOpaque fits only a source where HasKeyPixel
 * finds nothing, while OpaqueRuns scans a picture once and its Blit copies from that record.
 */
#include "platform/pictures/blit_kernels.h"

#include <algorithm>
#include <cstring>

namespace salvo::platform {

namespace {
constexpr uint32_t kKey = 0;
}

void BlitPlain(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
               int h) {
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = src.Row(sy + y) + sx;
        uint32_t* to = dst.Row(dy + y) + dx;
        for (int x = 0; x < w; ++x)
            if (from[x] != kKey) to[x] = from[x];
    }
}

void BlitOpaque(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
                int h) {
    const size_t bytes = static_cast<size_t>(w) * sizeof(uint32_t);
    // memmove rather than memcpy, so a row may overlap the one it is copied to.
    for (int y = 0; y < h; ++y) std::memmove(dst.Row(dy + y) + dx, src.Row(sy + y) + sx, bytes);
}

void BlitKeyed(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy, int w,
               int h) {
    for (int y = 0; y < h; ++y) {
        // __restrict promises that the two rows share no pixel; blitting a plane onto an
        // overlapping part of itself would break that promise.
        const uint32_t* __restrict from = src.Row(sy + y) + sx;
        uint32_t* __restrict to = dst.Row(dy + y) + dx;
        // Every destination pixel is written (with its own value where the source is black),
        // which is what lets the loop run on vector registers.
        for (int x = 0; x < w; ++x) to[x] = from[x] != kKey ? from[x] : to[x];
    }
}

bool HasKeyPixel(const PixelPlane& plane) {
    for (int y = 0; y < plane.height; ++y) {
        const uint32_t* row = plane.Row(y);
        // The key is 0, the smallest unsigned value, so the minimum equals it exactly when the row
        // holds one: 7, 0, 9 gives 0.
        uint32_t all = ~0u;
        // min over the row, with no early exit in the row, so that it vectorises.
        for (int x = 0; x < plane.width; ++x) all = std::min(all, row[x]);
        if (all == kKey) return true;
    }
    return false;
}

// A row of 0, 5, 7, 0, 9 yields the runs {1, 3} and {4, 5}.
OpaqueRuns::OpaqueRuns(const PixelPlane& plane) {
    rowStart_.reserve(static_cast<size_t>(plane.height) + 1);
    for (int y = 0; y < plane.height; ++y) {
        rowStart_.push_back(runs_.size());
        const uint32_t* row = plane.Row(y);
        int x = 0;
        while (x < plane.width) {
            while (x < plane.width && row[x] == kKey) ++x;
            const int begin = x;
            while (x < plane.width && row[x] != kKey) ++x;
            if (x > begin) runs_.push_back({begin, x});
        }
    }
    rowStart_.push_back(runs_.size());
}

// The runs describe the plane as it was at construction, so `src` must still hold the same
// picture.
void OpaqueRuns::Blit(const PixelPlane& src, int sx, int sy, const PixelPlane& dst, int dx, int dy,
                      int w, int h) const {
    const int right = sx + w;
    for (int y = 0; y < h; ++y) {
        const auto first = runs_.begin() + static_cast<ptrdiff_t>(rowStart_.at(size_t(sy + y)));
        const auto last = runs_.begin() + static_cast<ptrdiff_t>(rowStart_.at(size_t(sy + y) + 1));
        // The first run that ends after the rectangle's left edge.
        auto run =
            std::upper_bound(first, last, sx, [](int left, const Run& r) { return left < r.end; });
        const uint32_t* from = src.Row(sy + y);
        uint32_t* to = dst.Row(dy + y) + dx;
        for (; run != last && run->begin < right; ++run) {
            // Clips the run to the rectangle: with sx 2 and w 3, the run {1, 3} is cut to pixel 2
            // and lands at to[0].
            const int begin = std::max(run->begin, sx);
            const int end = std::min(run->end, right);
            std::memmove(to + (begin - sx), from + begin,
                         static_cast<size_t>(end - begin) * sizeof(uint32_t));
        }
    }
}

}  // namespace salvo::platform
