#include "platform/screen/picture_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/sharp_scaler.h"

namespace salvo::platform {
namespace {

TEST(PictureLayoutTest, TheLargestFourByThreeAreaBetweenBlackBars) {
    struct Case {
        int w, h;  ///< window
        PixelArea picture;
        int multiple;
        bool whole;
        int rightBar;   ///< black columns right of the picture
        int bottomBar;  ///< black rows below it
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}, 2, true, 0, 0},         // the window mode: exactly 2x
        {1280, 1024, {0, 32, 1280, 960}, 2, true, 0, 32},      // 5:4 screen: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}, 2, false, 240, 0},  // 2.25: 2x, then smoothed
        {1024, 768, {0, 0, 1024, 768}, 1, false, 0, 0},        // 1.6: 1x, then smoothed
        {2560, 1440, {320, 0, 1920, 1440}, 3, true, 320, 0},
        {1365, 768, {170, 0, 1024, 768}, 1, false, 171, 0},  // an odd bar: the extra column right
        {640, 480, {0, 0, 640, 480}, 1, true, 0, 0},
        {320, 240, {0, 0, 320, 240}, 1, false, 0, 0},  // smaller than the game: shrunk
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.w) + " x " + std::to_string(c.h);
        const PictureLayout layout = LayOutPicture(c.w, c.h);
        EXPECT_EQ(layout.window, (PixelArea{0, 0, c.w, c.h})) << name;
        EXPECT_EQ(layout.picture, c.picture) << name;
        EXPECT_EQ(layout.multiple, c.multiple) << name;
        EXPECT_EQ(layout.Whole(), c.whole) << name;
        EXPECT_EQ(c.w - layout.picture.x - layout.picture.w, c.rightBar) << name;
        EXPECT_EQ(c.h - layout.picture.y - layout.picture.h, c.bottomBar) << name;
    }
    EXPECT_TRUE(LayOutPicture(0, 0).picture.Empty()) << "a window without area has no picture";
    EXPECT_TRUE(LayOutPicture(1000, -5).picture.Empty());
}

TEST(PictureLayoutTest, WindowPositionsMapToGamePixels) {
    struct Case {
        int w, h;    ///< window
        int wx, wy;  ///< position in the window
        int sx, sy;  ///< game pixel, before clamping
    };
    const Case cases[] = {
        {1920, 1080, 240, 0, 0, 0},         {1920, 1080, 239, -5, -1, -3},
        {1920, 1080, 1679, 1079, 639, 479}, {1920, 1080, 1680, 540, 640, 240},
        {1920, 1080, 960, 540, 320, 240},   {1280, 1024, 0, 32, 0, 0},
        {1280, 1024, 1279, 991, 639, 479},  {1280, 1024, 5, 31, 2, -1},
        {1280, 960, 1279, 959, 639, 479},   {1024, 768, 1023, 767, 639, 479},
    };
    for (const Case& c : cases) {
        int sx = -99, sy = -99;
        LayOutPicture(c.w, c.h).ToScreen(c.wx, c.wy, sx, sy);
        EXPECT_EQ(sx, c.sx) << c.w << " x " << c.h << " at " << c.wx << ", " << c.wy;
        EXPECT_EQ(sy, c.sy) << c.w << " x " << c.h << " at " << c.wx << ", " << c.wy;
    }
}

/// The scaling spelled out in two steps: every game pixel becomes a multiple x multiple square,
/// then that picture is resampled linearly, pixel centres aligned and edges held.
uint8_t ReferenceByte(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh, int k,
                      int x, int y, int shift) {
    auto sample = [&](int ex, int ey) {  // a pixel of the enlarged picture
        return static_cast<double>((src[static_cast<size_t>(ey / k * sw + ex / k)] >> shift) & 255);
    };
    auto along = [](int out, int enlarged, int o, int& at, double& f) {
        const double s = std::max(0.0, (o + 0.5) * enlarged / out - 0.5);
        at = std::min(static_cast<int>(s), enlarged - 1);
        f = s - at;
    };
    int ex = 0, ey = 0;
    double fx = 0, fy = 0;
    along(dw, sw * k, x, ex, fx);
    along(dh, sh * k, y, ey, fy);
    const int ex1 = std::min(ex + 1, sw * k - 1), ey1 = std::min(ey + 1, sh * k - 1);
    const double top = sample(ex, ey) * (1 - fx) + sample(ex1, ey) * fx;
    const double bottom = sample(ex, ey1) * (1 - fx) + sample(ex1, ey1) * fx;
    return static_cast<uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
}

TEST(SharpScalerTest, MatchesNearestToAWholeMultipleThenLinear) {
    constexpr int kSrcW = 16, kSrcH = 12, kSrcStride = 19;  // rows with padding, as SDL's
    std::vector<uint32_t> src(static_cast<size_t>(kSrcH) * kSrcStride, 0xDEADBEEF);
    std::vector<uint32_t> packed;  // the same picture without the padding, for the reference
    for (int y = 0; y < kSrcH; ++y)
        for (int x = 0; x < kSrcW; ++x) {
            const uint32_t p = ((x * 37 + y * 11) % 256) << 16 | ((x * 5 + y * 53) % 256) << 8 |
                               ((x * y * 29 + 7) % 256);
            src[static_cast<size_t>(y) * kSrcStride + x] = p;
            packed.push_back(p);
        }
    struct Case {
        int dw, dh, multiple;
        const char* what;
    };
    const Case cases[] = {
        {32, 24, 2, "whole: 2x"},
        {36, 27, 2, "2.25: 2x, then smoothed"},
        {25, 19, 1, "about 1.6: 1x, then smoothed"},
    };
    for (const Case& c : cases) {
        const size_t dstStride = static_cast<size_t>(c.dw) + 3;
        // The widest vector instructions and the baseline ones give the same picture; the
        // widths leave tails shorter than a vector register for both.
        std::vector<uint32_t> baseline(static_cast<size_t>(c.dh) * dstStride, 0x12345678);
        SharpScaler(kSrcW, kSrcH, c.dw, c.dh, c.multiple, SharpScaler::Instructions::kBaseline)
            .Scale(src, kSrcStride, baseline, dstStride);
        std::vector<uint32_t> dst(static_cast<size_t>(c.dh) * dstStride, 0x12345678);
        SharpScaler(kSrcW, kSrcH, c.dw, c.dh, c.multiple).Scale(src, kSrcStride, dst, dstStride);
        EXPECT_EQ(dst, baseline) << c.what;
        int worst = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
                for (int shift = 0; shift < 32; shift += 8) {
                    const int got = (dst[static_cast<size_t>(y) * dstStride + x] >> shift) & 255;
                    const int want =
                        ReferenceByte(packed, kSrcW, kSrcH, c.dw, c.dh, c.multiple, x, y, shift);
                    worst = std::max(worst, std::abs(got - want));
                }
        // Eight-bit weights and truncation may each cost one step.
        EXPECT_LE(worst, 2) << c.what;
        EXPECT_EQ(dst[static_cast<size_t>(c.dw)], 0x12345678u) << c.what << ": padding untouched";
        if (c.dw == kSrcW * c.multiple && c.dh == kSrcH * c.multiple) {
            for (int y = 0; y < c.dh; ++y)
                for (int x = 0; x < c.dw; ++x)
                    ASSERT_EQ(dst[static_cast<size_t>(y) * dstStride + x],
                              src[static_cast<size_t>(y / 2) * kSrcStride + x / 2])
                        << c.what << ": exact squares at " << x << ", " << y;
        }
    }
    SharpScaler scaler(kSrcW, kSrcH, 32, 24, 2);
    std::vector<uint32_t> tooSmall(32 * 23);
    const std::vector<uint8_t> flagsForTooFewRows(kSrcH - 1, 1);
    std::vector<uint32_t> enough(32 * 24);
    EXPECT_THROW(scaler.Scale(src, kSrcStride, enough, 32, flagsForTooFewRows),
                 std::invalid_argument);
    EXPECT_THROW(scaler.Scale(src, kSrcStride, tooSmall, 32), std::invalid_argument);
    EXPECT_THROW(scaler.Scale(src, kSrcW - 1, tooSmall, 32), std::invalid_argument);
    EXPECT_THROW(SharpScaler(kSrcW, kSrcH, 32, 24, 0), std::invalid_argument);
}

TEST(SharpScalerTest, RemakesOnlyTheRowsThatReadAChangedSourceRow) {
    // 4 rows to 9 (2.25): output rows 0-2 read source row 0, row 2 also row 1, and so on.
    const std::vector<uint32_t> src = {0x010101, 0x020202, 0x030303, 0x040404};
    constexpr uint32_t kUntouched = 0xABCDEF;
    struct Case {
        std::vector<uint8_t> changed;
        std::vector<SharpScaler::RowRun> written;
    };
    SharpScaler scaler(1, 4, 1, 9, 2);
    const SharpScaler::Taps rows = SharpScaler::MakeTaps(4, 9, 2);
    const Case cases[] = {
        {{}, {{0, 9}}},                    // no flags: every row
        {{0, 0, 0, 0}, {}},                // nothing changed: nothing written
        {{1, 0, 0, 0}, {{0, 3}}},          // the first row and its blend with the next
        {{0, 0, 1, 0}, {{4, 7}}},          // a middle row: where it is blended above and below
        {{1, 0, 0, 1}, {{0, 3}, {6, 9}}},  // two runs
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> dst(9, kUntouched);
        const auto written = scaler.Scale(src, 1, dst, 1, c.changed);
        EXPECT_EQ(written, c.written) << testing::PrintToString(c.changed);
        for (int y = 0; y < 9; ++y) {
            const bool inRun = std::any_of(written.begin(), written.end(), [&](const auto& run) {
                return y >= run.begin && y < run.end;
            });
            const bool reads =
                c.changed.empty() || c.changed[rows.first[y]] || c.changed[rows.second[y]];
            EXPECT_EQ(inRun, reads) << "row " << y;
            EXPECT_EQ(dst[y] != kUntouched, reads) << "row " << y;
        }
    }
}

}  // namespace
}  // namespace salvo::platform
