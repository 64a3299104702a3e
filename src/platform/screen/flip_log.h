// For the benchmarks: when each flip reached the screen, written to the file named by
// SALVO_FLIP_LOG. Nothing is written when it is not set.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace salvo::platform {

class FlipLog {
  public:
    /// Opens the file named by SALVO_FLIP_LOG, if set; a file that cannot be opened is reported
    /// on stderr once and the log stays off.
    void Open();
    /// One line per flip, nanoseconds: when the pacer released the frame (`released`, on the
    /// monotonic clock), when the window system had taken it (monotonic), that moment on the
    /// wall clock (for measuring from before the program started), and when the pass had the
    /// frame ready and the pacer began to wait (`ready`, monotonic): a late flip shows whether
    /// the pass or the wake-up was late.
    void Note(uint64_t released, uint64_t ready);
    void Close() { file_.reset(); }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace salvo::platform
