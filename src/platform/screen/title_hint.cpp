// A desktop window has nothing around it to tell.
#include "platform/screen/title_hint.h"

namespace salvo::platform {

void TitleShown(bool) {}

}  // namespace salvo::platform
