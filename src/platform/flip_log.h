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
    /// monotonic clock), when the window system had taken it (monotonic), and that moment on
    /// the wall clock (for measuring from before the program started).
    void Note(uint64_t released);
    void Close() { file_.reset(); }

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace salvo::platform
