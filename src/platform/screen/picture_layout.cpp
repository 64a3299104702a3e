#include "platform/screen/picture_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace salvo::platform {

namespace {
/// Division rounded towards minus infinity: positions left of the picture map below 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Far outside positions are held at the ends of int: the caller clamps them to the screen.
int Saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

PictureLayout LayOutPicture(int width, int height) {
    PictureLayout layout;
    layout.window = {0, 0, std::max(width, 0), std::max(height, 0)};
    if (layout.window.Empty()) return layout;
    const int64_t w = width;
    const int64_t h = height;
    int64_t pictureW = w;
    int64_t pictureH = h;
    if (w * kScreenHeight >= h * kScreenWidth)
        pictureW = h * kScreenWidth / kScreenHeight;  // wider than 4:3: bars left and right
    else
        pictureH = w * kScreenHeight / kScreenWidth;  // taller: bars above and below
    layout.picture = {static_cast<int>((w - pictureW) / 2), static_cast<int>((h - pictureH) / 2),
                      static_cast<int>(pictureW), static_cast<int>(pictureH)};
    const int64_t fits = std::min(pictureW / kScreenWidth, pictureH / kScreenHeight);
    layout.multiple = static_cast<int>(std::max<int64_t>(fits, 1));
    return layout;
}

void PictureLayout::ToScreen(int windowX, int windowY, int& screenX, int& screenY) const {
    if (picture.Empty()) {
        screenX = screenY = 0;
        return;
    }
    screenX = Saturate(FloorDiv((int64_t{windowX} - picture.x) * kScreenWidth, picture.w));
    screenY = Saturate(FloorDiv((int64_t{windowY} - picture.y) * kScreenHeight, picture.h));
}

}  // namespace salvo::platform
