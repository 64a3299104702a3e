/*
 * Writes a line of timestamps for each flip to a file named in the environment. Until Open has
 * succeeded, Note does nothing.
 */
#include "platform/screen/flip_log.h"

#include <time.h>

#include <cinttypes>
#include <cstdlib>

namespace salvo::platform {

namespace {
uint64_t Nanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}
}  // namespace

void FlipLog::Open() {
    const char* path = std::getenv("SALVO_FLIP_LOG");
    // A log already open is kept, since opening it again with "w" would empty it.
    if (!path || !*path || file_) return;
    file_.reset(std::fopen(path, "w"));
    if (!file_) std::fprintf(stderr, "Salvo: cannot write the flip log %s\n", path);
}

void FlipLog::Note(uint64_t released, uint64_t ready) {
    if (!file_) return;
    std::fprintf(file_.get(), "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", released,
                 Nanoseconds(CLOCK_MONOTONIC), Nanoseconds(CLOCK_REALTIME), ready);
}

}  // namespace salvo::platform
