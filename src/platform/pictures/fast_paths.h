// One switch for every shortcut the drawing takes (fast blit kernels, skipped repeats, cached
// text pictures, the flip's row bookkeeping). With it off every picture is drawn the plain way,
// pixel by pixel: the reference the shortcuts are compared with in tests and benchmarks.
#pragma once

namespace salvo::platform {

/// On by default. Process-wide, as the shortcuts live inside every picture; set it before the
/// pictures are made, not while a frame is being drawn.
void SetFastPaths(bool on);
bool FastPaths();

}  // namespace salvo::platform
