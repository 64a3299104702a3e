// The notifications the window system sends to the game window.
#pragma once

#include <cstdint>

#include "platform/events/key_codes.h"

namespace salvo::platform {

/// Mouse buttons as the game numbers them.
enum MouseButton : int16_t { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
/// Modifier bits of the `shift` argument of the mouse notifications.
enum ShiftState : int16_t { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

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
    /// The window lost the keyboard's focus (another window took it). A window that does not
    /// care leaves it.
    virtual void FocusLost() {}
};

/// One notification as a value: what the recorder writes down, what a script or a recording
/// hands back, and what an adapter passes on.
struct Notification {
    /// Key is a whole key stroke, as a script's "key" line and the title's space give it: the
    /// window receives its KeyDown, then its KeyPress. Every other type is one notification.
    enum class Type { Key, KeyDown, KeyPress, Move, Down, Up, Click, Unload, Paint, FocusLost };
    Type type = Type::Key;
    int16_t code = 0;    ///< key or character code; mouse button
    int16_t shift = 0;   ///< modifier bits of a mouse event
    float x = 0, y = 0;  ///< mouse position in screen pixels
};

/// Hands one notification to the window: the one place where a value becomes its call.
void Deliver(WindowEvents& sink, const Notification& notification);

/// A window that takes every notification as a value, in one function: the base of what
/// stands between a pump and the game window (the recorder's tap, the window's guard).
class NotificationAdapter : public WindowEvents {
  public:
    /// Receives each notification the pump sends; never a Key, which arrives as its halves.
    virtual void Notify(const Notification& notification) = 0;

    void Paint() final { Notify({Notification::Type::Paint}); }
    void Unload() final { Notify({Notification::Type::Unload}); }
    void KeyDown(int16_t keyCode) final { Notify({Notification::Type::KeyDown, keyCode}); }
    void KeyPress(int16_t charCode) final { Notify({Notification::Type::KeyPress, charCode}); }
    void MouseDown(int16_t button, int16_t shift, float x, float y) final {
        Notify({Notification::Type::Down, button, shift, x, y});
    }
    void MouseMove(int16_t button, int16_t shift, float x, float y) final {
        Notify({Notification::Type::Move, button, shift, x, y});
    }
    void MouseUp(int16_t button, int16_t shift, float x, float y) final {
        Notify({Notification::Type::Up, button, shift, x, y});
    }
    void Click() final { Notify({Notification::Type::Click}); }
    void FocusLost() final { Notify({Notification::Type::FocusLost}); }
};

}  // namespace salvo::platform
