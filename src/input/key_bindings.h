// Which key does what, in one table: the game window's keys, the player's volume keys and the
// replay viewer's. A handler asks the table what the key it was sent does and acts on that
// action, never on the key's code, so a key is added or moved here alone. The codes themselves
// are named in platform/events/key_codes.h.
#pragma once

#include <cstdint>
#include <span>

#include "platform/events/window_events.h"

namespace salvo::input {

/// Who reads the key.
enum class KeyScope : uint8_t {
    Game,    ///< the game window: the title, the match, the end picture
    Volume,  ///< the player's volume, in play and while watching a replay, seen on the way
    Viewer,  ///< the replay viewer (salvo --replay)
};

/// The two notifications of a key: KeyDown with its key code, then KeyPress with the character
/// it types, if it types one. A key is bound by the one that should act, so that a press acts
/// once; only Esc means one thing going down and another typed.
enum class KeyStroke : uint8_t { Down, Typed };

enum class KeyAction : uint8_t {
    None,
    Stop,       ///< the game: the frame loop ends (a standing match goes on first); the viewer:
                ///< stop watching
    Start,      ///< the title ends; on the end picture of the player's loop, play again
    Quit,       ///< the title ends and the clock's next tick closes the game
    Pause,      ///< the match, or the replay, stands or goes on
    Help,       ///< the controls' help over the match, which stands with it
    Mute,       ///< the volume muted or back
    Quieter,    ///< the volume a step down
    Louder,     ///< the volume a step up
    StepFrame,  ///< the paused replay one frame on
    Speed1,     ///< the replay at the recording's pace
    Speed2,     ///< ... twice as fast
    Speed4,
    Speed8,
};

struct KeyBinding {
    KeyScope scope;
    KeyStroke stroke;
    int16_t code;  ///< the key code (Down) or the character code (Typed)
    KeyAction action;
};

/// What `code`, coming as `stroke`, does for `scope`: None for a key the scope ignores.
KeyAction BoundAction(KeyScope scope, KeyStroke stroke, int16_t code);
/// The same for a notification (a KeyDown or a KeyPress): None for any other.
KeyAction BoundAction(KeyScope scope, const platform::Notification& notification);

/// The whole table, for whoever lists the keys.
std::span<const KeyBinding> KeyBindings();

}  // namespace salvo::input
