// The frame loop's flags. One owner, the window (Form1): its notifications and timers run the
// loop by them, and the keys ask through them for the start, the stop and the quit.
#pragma once

namespace salvo::input {

struct LoopFlags {
    bool initialized = false;     ///< the first Paint has run
    bool startRequested = false;  ///< the title screen ends
    bool running = false;         ///< the frame loop goes on after the current pass
    bool quitRequested = false;   ///< no loop at entry; the next clock tick closes the window
};

}  // namespace salvo::input
