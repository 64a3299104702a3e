#include "platform/screen/sharp_scaler.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace salvo::platform {

namespace {

/// Weights are 8-bit fractions: 256 is the whole of the second pixel.
constexpr int64_t kWeightOne = 256;

/// out = a * (1 - w) + b * w for every byte of two rows, one weight for all. Sixteen bits hold
/// each product, which lets the compiler run the loop on vector registers.
void BlendBytes(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                uint16_t w, size_t n) {
    const auto v = static_cast<uint16_t>(kWeightOne - w);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((a[i] * v + b[i] * w) >> 8);
}

/// One pixel of a blended pair: row[i] * (256 - w) + row[i + 1] * w, byte by byte, where
/// `weights` holds 256 - w four times, then w four times.
uint32_t BlendPair(const uint32_t* pair, const uint16_t* weights) {
    uint8_t bytes[8];
    std::memcpy(bytes, pair, sizeof bytes);
    uint8_t blended[4];
    for (int c = 0; c < 4; ++c)
        blended[c] =
            static_cast<uint8_t>((bytes[c] * weights[c] + bytes[4 + c] * weights[4 + c]) >> 8);
    uint32_t pixel = 0;
    std::memcpy(&pixel, blended, sizeof pixel);
    return pixel;
}

/// out[x] blends the pair of pixels at row + first[x] with the eight weights of x. The scaler's
/// most frequent step: on SSE2 two outputs at a time.
void BlendPairs(const uint32_t* row, const int* first, const uint16_t* weights, uint32_t* out,
                size_t n) {
    size_t x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](size_t i) {
        int64_t pair = 0;
        std::memcpy(&pair, row + first[i], sizeof pair);
        return pair;
    };
    for (; x + 2 <= n; x += 2) {
        const __m128i pairs = _mm_set_epi64x(load(x + 1), load(x));  // a, b of x; a, b of x + 1
        const __m128i lo =
            _mm_mullo_epi16(_mm_unpacklo_epi8(pairs, zero),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * x)));
        const __m128i hi = _mm_mullo_epi16(
            _mm_unpackhi_epi8(pairs, zero),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * (x + 1))));
        // Each output's a * (256 - w) plus its b * w: at most 255 * 256, inside 16 bits.
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(_mm_srli_epi16(sums, 8), zero));
    }
#endif
    for (; x < n; ++x) out[x] = BlendPair(row + first[x], weights + 8 * x);
}

#if defined(__x86_64__)
// The same two kernels on 256-bit registers, for processors that have them (chosen at run
// time, so the program still runs on any x86-64). They halve the enlargement's cost.

__attribute__((target("avx2"))) void BlendBytesAvx2(uint8_t* __restrict out,
                                                    const uint8_t* __restrict a,
                                                    const uint8_t* __restrict b, uint16_t w,
                                                    size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wb = _mm256_set1_epi16(static_cast<int16_t>(w));
    const __m256i wa = _mm256_set1_epi16(static_cast<int16_t>(kWeightOne - w));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // Products of at most 255 * 256 in each 16-bit lane; unpacking and packing stay
        // within each 128-bit half, so the bytes come back in their order.
        const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), wa),
                                            _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), wb));
        const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), wa),
                                            _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), wb));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + i),
            _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
    }
    BlendBytes(out + i, a + i, b + i, w, n - i);
}

/// The eight weights of output i in the low half, those of output j in the high half.
__attribute__((target("avx2"))) __m256i WeightsOf(const uint16_t* weights, size_t i, size_t j) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(weights + 8 * j),
                               reinterpret_cast<const __m128i*>(weights + 8 * i));
}

__attribute__((target("avx2"))) void BlendPairsAvx2(const uint32_t* row, const int* first,
                                                    const uint16_t* weights, uint32_t* out,
                                                    size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    auto pair = [&](size_t i) {
        int64_t p = 0;
        std::memcpy(&p, row + first[i], sizeof p);
        return p;
    };
    size_t x = 0;
    for (; x + 4 <= n; x += 4) {
        // Low half: the pairs of x and x + 1; high half: those of x + 2 and x + 3.
        const __m256i pairs = _mm256_set_epi64x(pair(x + 3), pair(x + 2), pair(x + 1), pair(x));
        const __m256i even =
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(pairs, zero), WeightsOf(weights, x, x + 2));
        const __m256i odd =
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(pairs, zero), WeightsOf(weights, x + 1, x + 3));
        const __m256i sums =
            _mm256_add_epi16(_mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd));
        // Packed: outputs x, x + 1 in the low half's first 8 bytes, x + 2, x + 3 in the high's.
        const __m256i packed = _mm256_packus_epi16(_mm256_srli_epi16(sums, 8), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0b1000)));
    }
    BlendPairs(row, first + x, weights + 8 * x, out + x, n - x);
}
#endif

void CheckSpan(size_t available, int width, int height, size_t stride, const char* what) {
    if (stride < static_cast<size_t>(width) ||
        available < (static_cast<size_t>(height) - 1) * stride + static_cast<size_t>(width))
        throw std::invalid_argument(std::string("SharpScaler: the ") + what +
                                    " is too small for its rows");
}

}  // namespace

SharpScaler::Taps SharpScaler::MakeTaps(int src, int dst, int multiple) {
    Taps taps;
    const int64_t enlarged = int64_t{src} * multiple;
    for (int64_t o = 0; o < dst; ++o) {
        // Output pixel o samples the enlarged picture at its centre, (o + 0.5) * enlarged /
        // dst - 0.5, kept as the fraction num / den so whole multiples come out exact.
        const int64_t num = (2 * o + 1) * enlarged - dst;
        const int64_t den = 2 * int64_t{dst};
        const int64_t at = num < 0 ? 0 : std::min(num / den, enlarged - 1);
        const int64_t rest = num < 0 ? 0 : num - at * den;
        const int64_t next = std::min(at + 1, enlarged - 1);
        int first = static_cast<int>(at / multiple);
        int second = static_cast<int>(next / multiple);
        int64_t weight = first == second ? 0 : (rest * kWeightOne + den / 2) / den;
        if (weight == kWeightOne) first = second;
        if (weight == 0 || weight == kWeightOne) {
            second = first;  // both taps on one game pixel: a plain copy
            weight = 0;
        }
        taps.first.push_back(first);
        taps.second.push_back(second);
        taps.weight.push_back(static_cast<uint16_t>(weight));
        if (weight != 0) taps.nearestOnly = false;
    }
    return taps;
}

SharpScaler::SharpScaler(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int multiple,
                         Instructions use)
    : srcWidth_(srcWidth), srcHeight_(srcHeight), blendBytes_(BlendBytes), blendPairs_(BlendPairs) {
#if defined(__x86_64__)
    if (use == Instructions::kWidest && __builtin_cpu_supports("avx2")) {
        blendBytes_ = BlendBytesAvx2;
        blendPairs_ = BlendPairsAvx2;
    }
#else
    (void)use;
#endif
    if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0 || multiple < 1)
        throw std::invalid_argument("SharpScaler: empty size or multiple below 1");
    columns_ = MakeTaps(srcWidth, dstWidth, multiple);
    rows_ = MakeTaps(srcHeight, dstHeight, multiple);
    for (const uint16_t w : columns_.weight) {
        pairWeights_.insert(pairWeights_.end(), 4, static_cast<uint16_t>(kWeightOne - w));
        pairWeights_.insert(pairWeights_.end(), 4, w);
    }
    for (auto& row : cache_) row.resize(static_cast<size_t>(dstWidth));
    paddedRow_.resize(static_cast<size_t>(srcWidth) + 1);
}

const std::vector<SharpScaler::RowRun>& SharpScaler::Scale(std::span<const uint32_t> src,
                                                           size_t srcStride,
                                                           std::span<uint32_t> dst,
                                                           size_t dstStride,
                                                           std::span<const uint8_t> changed) {
    CheckSpan(src.size(), srcWidth_, srcHeight_, srcStride, "source");
    CheckSpan(dst.size(), DstWidth(), DstHeight(), dstStride, "destination");
    if (!changed.empty() && changed.size() != static_cast<size_t>(srcHeight_))
        throw std::invalid_argument("SharpScaler: one change flag per source row");
    cachedRow_[0] = cachedRow_[1] = -1;  // a new picture
    written_.clear();
    const size_t width = static_cast<size_t>(DstWidth());
    for (size_t y = 0; y < rows_.first.size(); ++y) {
        const int firstRow = rows_.first[y];
        const int secondRow = rows_.second[y];
        if (!changed.empty() && !changed[static_cast<size_t>(firstRow)] &&
            !changed[static_cast<size_t>(secondRow)])
            continue;
        const int row = static_cast<int>(y);
        if (!written_.empty() && written_.back().end == row)
            written_.back().end = row + 1;
        else
            written_.push_back({row, row + 1});
        uint32_t* out = dst.data() + y * dstStride;
        const uint32_t* a = ScaledRow(src, srcStride, firstRow, -1);
        if (rows_.weight[y] == 0) {
            std::memcpy(out, a, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* b = ScaledRow(src, srcStride, secondRow, firstRow);
        blendBytes_(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(a),
                    reinterpret_cast<const uint8_t*>(b), rows_.weight[y], width * 4);
    }
    return written_;
}

const uint32_t* SharpScaler::ScaledRow(std::span<const uint32_t> src, size_t srcStride, int row,
                                       int keep) {
    for (int i = 0; i < 2; ++i)
        if (cachedRow_[i] == row) return cache_[i].data();
    const int slot = cachedRow_[0] == keep ? 1 : 0;
    cachedRow_[slot] = row;
    ScaleAcross(src.data() + static_cast<size_t>(row) * srcStride, cache_[slot].data());
    return cache_[slot].data();
}

void SharpScaler::ScaleAcross(const uint32_t* srcRow, uint32_t* out) {
    // The taps were made for this source width, so every index lies inside the row.
    const size_t width = columns_.first.size();
    if (columns_.nearestOnly) {
        for (size_t x = 0; x < width; ++x) out[x] = srcRow[columns_.first[x]];
        return;
    }
    // Every output blends a source pixel with its right neighbour (weight 0 for a plain copy);
    // the last pixel is repeated so that the neighbour always exists.
    std::copy(srcRow, srcRow + srcWidth_, paddedRow_.begin());
    paddedRow_.back() = srcRow[srcWidth_ - 1];
    blendPairs_(paddedRow_.data(), columns_.first.data(), pairWeights_.data(), out, width);
}

}  // namespace salvo::platform
