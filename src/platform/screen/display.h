// The screen: a 640 x 480 picture with one back buffer that the game flips.
#pragma once

#include "platform/pictures/surface.h"

namespace salvo::platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

enum class FlipResult { Ok, SurfaceLost };

class Display {
  public:
    virtual ~Display() = default;
    /// Takes the screen for the game. Throws std::runtime_error with a clear message when it
    /// cannot (no display, no window, no renderer).
    virtual void Open() = 0;
    /// Gives the screen back. Safe to call more than once, and when Open never succeeded.
    virtual void Close() = 0;
    /// The 640 x 480 picture every pass draws on. Only valid between Open and Close.
    virtual Surface& BackBuffer() = 0;
    /// Shows the back buffer. Never returns sooner than one 60th of a second after the
    /// previous flip on a real screen; the back buffer keeps its contents.
    virtual FlipResult Flip() = 0;
    /// Brings a lost screen back after Flip reported SurfaceLost.
    virtual void Restore() = 0;
    /// Shows or hides the system mouse pointer over the game.
    virtual void ShowCursor(bool visible) = 0;
};

}  // namespace salvo::platform
