/*
 * Turns bound actions into changes of the shared loop flags; an action that a handler does not
 * test for changes nothing.
 */
#include "input/keys.h"

namespace salvo::input {

void KeyDown(LoopFlags& loop, KeyAction action) {
    if (action == KeyAction::Stop) loop.running = false;
}

void KeyPress(LoopFlags& loop, KeyAction action) {
    if (action == KeyAction::Quit) {
        loop.startRequested = true;
        loop.quitRequested = true;
    } else if (action == KeyAction::Start) {
        loop.startRequested = true;
    }
}

}  // namespace salvo::input
