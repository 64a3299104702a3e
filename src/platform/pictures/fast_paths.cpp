/*
 * Holds one process-wide atomic flag; relaxed access means it orders no other memory between
 * threads.
 */
#include "platform/pictures/fast_paths.h"

#include <atomic>

namespace salvo::platform {

namespace {
std::atomic<bool> fastPaths{true};
}

void SetFastPaths(bool on) {
    fastPaths.store(on, std::memory_order_relaxed);
}

bool FastPaths() {
    return fastPaths.load(std::memory_order_relaxed);
}

}  // namespace salvo::platform
