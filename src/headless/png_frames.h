// --png PASS:FILE: the frames a run or a replay saves as pictures.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "headless/runner.h"
#include "platform/pictures/surface.h"

namespace salvo::headless {

/// Saves the first frame of the title screen and the first frame of each pass that --png
/// names. A failure to write does not stop the game: it is kept for Failure().
class PngFrames {
  public:
    explicit PngFrames(const std::vector<Options::Png>& pngs) : pngs_(pngs) {}

    /// Every flipped frame comes here with its pass (negative on the title screen).
    void See(int64_t pass, const platform::Surface& frame);
    /// The first file that could not be written, or "".
    const std::string& Failure() const { return failure_; }

  private:
    const std::vector<Options::Png>& pngs_;
    std::set<int64_t> seen_;  ///< passes whose first frame has gone by; -1 the title
    std::string failure_;
};

}  // namespace salvo::headless
