// A line of the window's own text, centred across the screen, white over a dark shadow so that
// it reads over any picture: the pause's lines and the player's record on the title.
#pragma once

#include <string>

#include "platform/pictures/surface.h"
#include "platform/pictures/text_font.h"

namespace salvo {

/// `text` in capitals, as the window's own lines are written.
std::string Shouted(std::string text);

void DrawCentredText(platform::Surface& back, const platform::TextFont& font,
                     const std::string& text, int y);

}  // namespace salvo
