// What surrounds the game hears whether its title is on the screen: the page offers its Host
// and Join buttons only then, as the game takes H and J only there (a tap on them mid-match
// would leave the match by loading the page again).
#pragma once

namespace salvo::platform {

void TitleShown(bool shown);

}  // namespace salvo::platform
