// The acknowledgement of an order: a short text in the bitmap font, shown through the status
// bar's transparent window for a fixed number of passes.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/text_surface.h"
#include "platform/pictures/rect.h"
#include "platform/pictures/surface.h"

namespace salvo::world {

/// The acknowledgement's state. One owner, the window (Form1): the mouse handlers choose the
/// text and show it, the pass's message step draws it and counts its passes.
struct MessageState {
    std::string messageText;
    bool messageVisible = false;
    int32_t messageFrame = 0;
    int32_t messageFrames = 0;  ///< passes a message stays: 25, set at load
    platform::Rect messageRect;
};

/// Draws `text` in `font` centred on the bar's message window, at y = 400, through
/// `messageRect` (whose Right it sets to the text's width). The text picture is made anew
/// for the call and released at once. An empty text (no order yet) draws nothing.
void DrawMessage(const platform::Surface& font, const std::string& text,
                 platform::Rect& messageRect, platform::Surface& backBuffer);
/// The same, with the text picture kept in `picture` from pass to pass while the text stays.
void DrawMessage(gfx::TextPicture& picture, const platform::Surface& font, const std::string& text,
                 platform::Rect& messageRect, platform::Surface& backBuffer);

/// Counts one pass of a shown message: it is hidden after the pass in which `frame` equals
/// `frames` exactly, and `frame` moves on by one.
void CountMessagePass(bool& visible, int32_t& frame, int32_t frames);

}  // namespace salvo::world
