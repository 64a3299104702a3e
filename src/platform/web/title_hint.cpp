// The page's script sets Module.onTitle to hear it.
#include <emscripten.h>

#include "platform/screen/title_hint.h"

namespace salvo::platform {

namespace {
// clang-format off
EM_JS(void, TellPage, (int shown), { if (Module.onTitle) Module.onTitle(!!shown); });
// clang-format on
}  // namespace

void TitleShown(bool shown) {
    TellPage(shown ? 1 : 0);
}

}  // namespace salvo::platform
