// Where the 640 x 480 picture goes in a window of any size, and how big it is drawn there.
#pragma once

#include "platform/screen/display.h"

namespace salvo::platform {

/// A rectangle of window pixels.
struct PixelArea {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

/// The picture in a window: the largest 4:3 area that fits, centred between black bars.
/// Game pixels stay square and of one size: the picture is first enlarged by a whole
/// `multiple` with nearest-neighbour (every game pixel a square of multiple x multiple), and
/// only the remaining step to the picture's size, less than one multiple, is smoothed.
struct PictureLayout {
    PixelArea window;   ///< the whole window, from (0, 0)
    PixelArea picture;  ///< where the picture is drawn; the rest is black
    int multiple = 1;   ///< the largest whole enlargement that fits (1 when the window is small)

    /// True when the picture is exactly the whole multiple: nearest-neighbour alone draws it.
    bool Whole() const {
        return picture.w == multiple * kScreenWidth && picture.h == multiple * kScreenHeight;
    }
    /// The screen position (game pixels) under a window position; positions in the bars fall
    /// outside 0..639 x 0..479, for the caller to clamp.
    void ToScreen(int windowX, int windowY, int& screenX, int& screenY) const;
};

/// The layout for a window of `width` x `height` pixels; empty when the window has no area.
PictureLayout LayOutPicture(int width, int height);

}  // namespace salvo::platform
