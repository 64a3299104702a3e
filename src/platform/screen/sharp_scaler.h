// Enlarging the picture on the processor without uneven pixels: nearest-neighbour to a whole
// multiple, then linear to the final size, done in one pass with no picture in between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace salvo::platform {

class SharpScaler {
  public:
    /// Prepares scaling a `srcWidth` x `srcHeight` picture to `dstWidth` x `dstHeight` through
    /// its enlargement by the whole `multiple`. Throws std::invalid_argument on an empty size
    /// or a multiple below 1.
    /// Which vector instructions to use: the widest the processor offers, or the ones every
    /// processor of the architecture has (the results are the same; tests compare them).
    enum class Instructions { kWidest, kBaseline };
    SharpScaler(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int multiple,
                Instructions use = Instructions::kWidest);

    /// Output rows [begin, end).
    struct RowRun {
        int begin;
        int end;
        friend bool operator==(const RowRun&, const RowRun&) = default;
    };

    /// Scales `src` (rows of 32-bit pixels, `srcStride` pixels apart) into `dst` (rows
    /// `dstStride` pixels apart). With `changed` (one flag per source row) only the output
    /// rows that read a changed source row are made again; the others keep what they show.
    /// Returns the runs of output rows written. Throws std::invalid_argument when a span is
    /// too small for its rows. Each byte of a pixel is scaled alone, so any 32-bit pixel
    /// layout works.
    const std::vector<RowRun>& Scale(std::span<const uint32_t> src, size_t srcStride,
                                     std::span<uint32_t> dst, size_t dstStride,
                                     std::span<const uint8_t> changed = {});

    int DstWidth() const { return static_cast<int>(columns_.first.size()); }
    int DstHeight() const { return static_cast<int>(rows_.first.size()); }

    /// How one axis samples its source: output i is first[i] blended towards second[i] by
    /// weight[i] / 256.
    struct Taps {
        std::vector<int> first;
        std::vector<int> second;
        std::vector<uint16_t> weight;
        bool nearestOnly = true;  ///< every weight is 0: a plain enlargement
    };
    /// The taps of one axis from `src` to `dst` pixels through `src * multiple`.
    static Taps MakeTaps(int src, int dst, int multiple);

  private:
    /// The source row `row` scaled across, from the cache or made now; never evicts `keep`.
    const uint32_t* ScaledRow(std::span<const uint32_t> src, size_t srcStride, int row, int keep);
    void ScaleAcross(const uint32_t* srcRow, uint32_t* out);

    int srcWidth_;
    int srcHeight_;
    /// The two inner loops, in the instructions chosen at construction: a blend of two rows
    /// byte by byte, and a row of pixels each blended from a pair of neighbours.
    using BlendBytesKernel = void (*)(uint8_t*, const uint8_t*, const uint8_t*, uint16_t, size_t);
    using BlendPairsKernel = void (*)(const uint32_t*, const int*, const uint16_t*, uint32_t*,
                                      size_t);
    BlendBytesKernel blendBytes_;
    BlendPairsKernel blendPairs_;
    Taps columns_;
    Taps rows_;
    /// Per output column: 256 - weight four times, then the weight four times, one for each
    /// byte of the two pixels it blends.
    std::vector<uint16_t> pairWeights_;
    // Two scaled-across rows: an output row blends at most two source rows, and output rows
    // visit the source rows in order, so each source row is scaled across once per frame.
    std::vector<uint32_t> cache_[2];
    int cachedRow_[2] = {-1, -1};
    std::vector<uint32_t> paddedRow_;  ///< scratch: a source row and its last pixel again
    std::vector<RowRun> written_;      ///< what the last Scale wrote
};

}  // namespace salvo::platform
