// The processor's share of a present: enlarging one 640 x 480 frame to the picture size of
// common screens. The yardstick, one plain copy of such a frame, is BM_FrameCopy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/screen/display.h"
#include "platform/screen/picture_layout.h"
#include "platform/screen/sharp_scaler.h"

namespace {

using salvo::platform::kScreenHeight;
using salvo::platform::kScreenWidth;

std::vector<uint32_t> Frame() {
    std::vector<uint32_t> frame(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u);
    return frame;
}

/// The picture of a screen `state.range(0)` x `state.range(1)`, scaled from one frame.
void BM_SharpScale(benchmark::State& state) {
    const auto layout = salvo::platform::LayOutPicture(static_cast<int>(state.range(0)),
                                                       static_cast<int>(state.range(1)));
    const std::vector<uint32_t> src = Frame();
    const auto w = static_cast<size_t>(layout.picture.w);
    std::vector<uint32_t> dst(w * static_cast<size_t>(layout.picture.h));
    salvo::platform::SharpScaler scaler(kScreenWidth, kScreenHeight, layout.picture.w,
                                        layout.picture.h, layout.multiple);
    for (auto _ : state) {
        scaler.Scale(src, kScreenWidth, dst, w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SharpScale)->Args({1024, 768})->Args({1280, 1024})->Args({1920, 1080});

}  // namespace
