// The page's display is its canvas: there is no connection that could break under the game.
#include "platform/screen/display_loss.h"

namespace salvo::platform {

void OnDisplayLost(std::function<void()>) {}

void WatchDisplayConnection() {}

void PassOverEventsToGoneWindows() {}

}  // namespace salvo::platform
