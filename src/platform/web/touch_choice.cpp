// The page is played on phones and tablets too: fingers become the gestures of
// input/touch_gestures, which give the game the mouse presses and moves a player would make.
#include "platform/events/touch_rules.h"

namespace salvo::platform {

bool TouchGesturesWanted() {
    return true;
}

}  // namespace salvo::platform
