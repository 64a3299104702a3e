// The real event pump: SDL's keyboard, mouse and window events become the game window's
// notifications.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/events/event_pump.h"
#include "platform/events/touch_rules.h"

namespace salvo::platform {

class SdlDisplay;

/// What one pressed key sends: a KeyDown code and, for keys that type a character, a KeyPress.
struct KeyCodes {
    std::optional<int16_t> keyDown;
    std::optional<int16_t> keyPress;
    friend bool operator==(const KeyCodes&, const KeyCodes&) = default;
};

/// Maps an SDL key (`sym`, `scancode`) to the codes the window sends, in the manner of Windows
/// virtual keys: letters go down upper-case and type lower-case, digits and the control keys
/// Esc, Return, Tab and Backspace carry their character codes. Any other key goes down as
/// 256 + its scancode, above every character code, and types its character if it has one.
KeyCodes MapKey(int32_t sym, int32_t scancode);
/// True for the key that switches between fullscreen and a window: Alt+Enter. The platform
/// handles it; the game never sees it.
bool IsWindowToggle(int32_t sym, uint16_t sdlModState);
/// SDL's button number to the game's (1 left, 2 right, 4 middle); 0 for a button it ignores.
int16_t MapButton(uint8_t sdlButton);
/// SDL's mask of held buttons to the game's mask of the same three buttons.
int16_t MapButtonMask(uint32_t sdlButtonState);
/// SDL's modifier state to the game's shift argument (1 Shift, 2 Ctrl, 4 Alt).
int16_t MapModifiers(uint32_t sdlModState);
/// A logical coordinate held inside 0 .. extent - 1: beside the letterboxed picture SDL reports
/// positions off the screen, and the edges must stay reachable for scrolling.
float ClampToScreen(int32_t coordinate, int extent);

class SdlEventPump final : public EventPump {
  public:
    /// `display` shows its last frame again when the window is uncovered or resized, maps mouse
    /// positions to the screen, switches to and from a window on Alt+Enter and learns of lost
    /// renderer textures.
    SdlEventPump(const Clock& clock, SdlDisplay& display);

    /// Returns at once when an SDL event is waiting, which stays queued for the next DoEvents;
    /// otherwise sleeps until the earliest enabled timer, at most a few milliseconds.
    void WaitForEvents() override;

    /// Where the platform wants gestures (TouchGesturesWanted), fingers go to `rules` and the
    /// mouse presses the window system makes of them are dropped; elsewhere, or with null,
    /// the pump leaves touches to the window system as before.
    void SetTouchRules(TouchRules* rules);

  protected:
    void DeliverPending(WindowEvents& sink) override;

  private:
    SdlDisplay& display_;
    /// A window position as the game pixel under it, held on the screen.
    void MapPosition(int32_t x, int32_t y, float& screenX, float& screenY) const;
    /// A finger at (fx, fy), fractions of the window's size, as the game pixel under it.
    /// False when the fractions are no numbers: the browser divides by a canvas of no size.
    bool MapFinger(float fx, float fy, float& screenX, float& screenY) const;

    TouchRules* touch_ = nullptr;

    bool unloaded_ = false;  // the window is told it closed only once
};

}  // namespace salvo::platform
