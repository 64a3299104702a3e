/*
 * Looks up an action by scanning one constant table for the row whose scope, stroke and code all
 * match. The overload for notifications takes the stroke from the event's type and passes the code
 * on to that scan, so other events never reach the table. No state is kept between calls, and
 * carrying out the action is left to the caller.
 */
#include "input/key_bindings.h"

#include <array>

#include "platform/events/key_codes.h"

namespace salvo::input {

namespace {

using A = KeyAction;
using S = KeyScope;
constexpr KeyStroke kDown = KeyStroke::Down;
constexpr KeyStroke kTyped = KeyStroke::Typed;

// The first matching row wins, so a second row with the same scope, stroke and code would never be
// reached. Several rows may share an action: P and Pause both give Pause in the game.
constexpr std::array kBindings = {
    // The game: Esc stops the match as it goes down and quits as it types; space starts.
    KeyBinding{S::Game, kDown, platform::kKeyEscape, A::Stop},
    KeyBinding{S::Game, kTyped, platform::kKeyEscape, A::Quit},
    KeyBinding{S::Game, kTyped, platform::kKeySpace, A::Start},
    KeyBinding{S::Game, kDown, platform::kKeyP, A::Pause},
    KeyBinding{S::Game, kDown, platform::kKeyPause, A::Pause},
    KeyBinding{S::Game, kDown, platform::kKeyF1, A::Help},
    // The volume: M as it goes down; - and + (or =) as they type, the keypad's (which type
    // nothing) as they go down.
    KeyBinding{S::Volume, kDown, platform::kKeyM, A::Mute},
    KeyBinding{S::Volume, kTyped, platform::kCharMinus, A::Quieter},
    KeyBinding{S::Volume, kTyped, platform::kCharPlus, A::Louder},
    KeyBinding{S::Volume, kTyped, platform::kCharEquals, A::Louder},
    KeyBinding{S::Volume, kDown, platform::kKeypadMinus, A::Quieter},
    KeyBinding{S::Volume, kDown, platform::kKeypadPlus, A::Louder},
    // The replay viewer.
    KeyBinding{S::Viewer, kDown, platform::kKeyEscape, A::Stop},
    KeyBinding{S::Viewer, kDown, platform::kKeyP, A::Pause},
    KeyBinding{S::Viewer, kDown, platform::kKeySpace, A::Pause},
    KeyBinding{S::Viewer, kDown, platform::kKeyPause, A::Pause},
    KeyBinding{S::Viewer, kDown, platform::kKeyRight, A::StepFrame},
    KeyBinding{S::Viewer, kTyped, platform::kCharPoint, A::StepFrame},
    KeyBinding{S::Viewer, kDown, platform::kKey1, A::Speed1},
    KeyBinding{S::Viewer, kDown, platform::kKey2, A::Speed2},
    KeyBinding{S::Viewer, kDown, platform::kKey4, A::Speed4},
    KeyBinding{S::Viewer, kDown, platform::kKey8, A::Speed8},
};

}  // namespace

KeyAction BoundAction(KeyScope scope, KeyStroke stroke, int16_t code) {
    // Key codes and character codes are both plain int16_t numbers, so the code alone does not
    // identify a row. Escape in the game scope gives Stop as Down but Quit as Typed.
    for (const KeyBinding& b : kBindings)
        if (b.scope == scope && b.stroke == stroke && b.code == code) return b.action;
    return KeyAction::None;
}

KeyAction BoundAction(KeyScope scope, const platform::Notification& notification) {
    switch (notification.type) {
        case platform::Notification::Type::KeyDown:
            return BoundAction(scope, kDown, notification.code);
        case platform::Notification::Type::KeyPress:
            return BoundAction(scope, kTyped, notification.code);
        default:
            return KeyAction::None;
    }
}

// The span views the constant table itself, which has static storage, so it stays valid after the
// call.
std::span<const KeyBinding> KeyBindings() {
    return kBindings;
}

}  // namespace salvo::input
