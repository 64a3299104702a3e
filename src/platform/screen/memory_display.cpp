/*
 * Shows nothing: a flip hands the frame to the observer, moves the clock on and reports success,
 * or a loss when one was requested.
 */
#include "platform/screen/memory_display.h"

#include <stdexcept>

namespace salvo::platform {

void MemoryDisplay::Open() {
    backBuffer_ = Surface::Create(kScreenWidth, kScreenHeight);
}

void MemoryDisplay::Close() {
    backBuffer_.reset();
}

Surface& MemoryDisplay::BackBuffer() {
    if (!backBuffer_) throw std::logic_error("the display is not open");
    return *backBuffer_;
}

FlipResult MemoryDisplay::Flip() {
    ++flips_;
    if (observer_) observer_(BackBuffer());
    if (clock_) clock_->Advance(msPerFlip_);
    // The request is used up here, so the flip after it succeeds again.
    if (loseNext_) {
        loseNext_ = false;
        return FlipResult::SurfaceLost;
    }
    return FlipResult::Ok;
}

}  // namespace salvo::platform
