// The page counts the game's flips, one a pass, for its passes-a-second line: the canvas is
// drawn only when the picture changed, so its draws would say 0 on a still title.
#include <emscripten.h>

#include "platform/screen/flip_log.h"

namespace salvo::platform {

void FlipLog::Open() {}

void FlipLog::Note(uint64_t, uint64_t) {
    EM_ASM({ Module.salvoFlips = (Module.salvoFlips || 0) + 1; });
}

}  // namespace salvo::platform
