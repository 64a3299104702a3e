// A few lines over the game's frames as they reach the screen, never drawn into the back
// buffer: what lives outside the match (the volume, a replay's speed) stays out of its pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pictures/surface.h"
#include "platform/pictures/text_font.h"

struct SDL_Surface;

namespace salvo::platform {

class ScreenOverlay {
  public:
    /// The lines to show, centred in a dark box at the top of the picture; none: nothing.
    void SetLines(std::vector<std::string> lines);
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    /// The lines changed since they were last shown (Compose, or NoteShown without lines).
    bool Changed() const { return changed_; }
    void NoteShown() { changed_ = false; }

    /// A copy of `frame` (640 x 480) with the lines over it, for the screen only; `frame`
    /// itself is left as it is. Throws std::runtime_error when the font cannot be opened.
    SDL_Surface& Compose(const Surface& frame);

  private:
    struct FreeSurface {
        void operator()(SDL_Surface* surface) const;
    };
    std::vector<std::string> lines_;
    bool changed_ = false;
    std::unique_ptr<SDL_Surface, FreeSurface> composed_;  ///< plain pixels, no picture's books
    std::unique_ptr<TextFont> font_;
};

}  // namespace salvo::platform
