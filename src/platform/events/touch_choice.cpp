// The desktop leaves fingers to SDL, which presses the left button where one touches: the
// game has always been played that way on a touch screen there.
#include "platform/events/touch_rules.h"

namespace salvo::platform {

bool TouchGesturesWanted() {
    return false;
}

}  // namespace salvo::platform
