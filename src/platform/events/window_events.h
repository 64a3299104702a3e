// The notifications the window system sends to the game window.
#pragma once

#include <cstdint>

namespace salvo::platform {

/// Mouse buttons as the game numbers them.
enum MouseButton : int16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
/// Modifier bits of the `shift` argument of the mouse notifications.
enum ShiftState : int16_t { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };
/// Key codes the game reacts to (also their character codes).
inline constexpr int16_t kKeyEscape = 27;
inline constexpr int16_t kKeySpace = 32;

/// Implemented by the game window. Every call arrives on the game's one thread, and only from
/// inside EventPump::DoEvents. Mouse positions are logical screen pixels, 0..639 and 0..479.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void Paint() = 0;
    /// The window is closed (by the game itself, the window manager or the session).
    virtual void Unload() = 0;
    virtual void KeyDown(int16_t keyCode) = 0;
    virtual void KeyPress(int16_t charCode) = 0;
    virtual void MouseDown(int16_t button, int16_t shift, float x, float y) = 0;
    virtual void MouseMove(int16_t button, int16_t shift, float x, float y) = 0;
    virtual void MouseUp(int16_t button, int16_t shift, float x, float y) = 0;
    /// Sent after every MouseUp.
    virtual void Click() = 0;
};

}  // namespace salvo::platform
