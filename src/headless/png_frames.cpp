/*
 * Passes each first frame of a pass to the requests that name it; all negative passes count as the
 * one title pass.
 */
#include "headless/png_frames.h"

#include <exception>

#include "headless/script.h"

namespace salvo::headless {

void PngFrames::See(int64_t pass, const platform::Surface& frame) {
    const int64_t key = pass < 0 ? kTitlePass : pass;
    if (!seen_.insert(key).second) return;  // a later frame of the same pass
    for (const Options::Png& png : pngs_) {
        if (png.pass != key) continue;
        try {
            frame.SavePng(png.file);
        } catch (const std::exception& e) {
            // Only the first error is kept; remaining requests are still tried.
            if (failure_.empty()) failure_ = e.what();
        }
    }
}

}  // namespace salvo::headless
