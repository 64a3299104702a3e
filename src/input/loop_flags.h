// The frame loop's flags. One owner, the window (Form1): its notifications and timers run the
// loop by them, and the keys ask through them for the start, the stop and the quit.
#pragma once

#include <cstdint>

namespace salvo::input {

struct LoopFlags {
    bool initialized = false;     ///< the first Paint has run
    bool startRequested = false;  ///< the title screen ends
    bool running = false;         ///< the frame loop goes on after the current pass
    bool quitRequested = false;   ///< no loop at entry; the next clock tick closes the window
};

/// What the player asks of the loop around the match (never of the match itself): what a
/// recording keeps of the keys that start, stop and quit, and of play again.
enum class LoopRequest : uint8_t {
    Start,  ///< the title screen ends
    Quit,   ///< the title ends too, and the next clock tick closes the window
    Halt,   ///< the frame loop stops after the current pass
    Again,  ///< another match, from the end picture
};

/// Sets the flags a request of the loop's own asks for (Again is the window's to do).
inline void Grant(LoopFlags& loop, LoopRequest request) {
    if (request == LoopRequest::Start || request == LoopRequest::Quit) loop.startRequested = true;
    if (request == LoopRequest::Quit) loop.quitRequested = true;
    if (request == LoopRequest::Halt) loop.running = false;
}

}  // namespace salvo::input
