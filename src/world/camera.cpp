#include "world/camera.h"

#include "common/numeric.h"
#include "platform/screen/display.h"
#include "world/minimap.h"

namespace salvo::world {

namespace {
// The shifted zones of the minimap: from column 61 and from row 459 on, the placement is
// taken from a point 18 minimap pixels further left (11 further up).
constexpr int16_t kShiftedFromX = 60;
constexpr int16_t kShiftedFromY = 458;
constexpr int16_t kShiftedOriginX = 28;
constexpr int16_t kShiftedOriginY = 401;

/// The camera value for minimap pixel `pixel` counted from `origin`: the product in 16 bits,
/// the division in floating point, snapped down to a whole step.
int16_t Placement(int16_t pixel, int16_t origin) {
    const int16_t world = CheckedInt16(int32_t{CheckedInt16(pixel - origin)} * kMiniMapScale);
    return CheckedInt16(int64_t{IntToInt32(world / static_cast<double>(kScrollStep))} *
                        kScrollStep);
}
}  // namespace

int32_t ClampScroll(int32_t direction, int32_t position, int32_t view, int32_t world) {
    if (direction > 0)
        return position + view < world - 49 ? position + kScrollStep * direction : position;
    return position > 49 ? position + kScrollStep * direction : position;
}

CameraPoint MiniMapPlacement(int16_t mouseX, int16_t mouseY) {
    CameraPoint p{Placement(mouseX, kMiniMapLeft), Placement(mouseY, kMiniMapTop)};
    if (mouseX > kShiftedFromX && mouseX < kMiniMapLeft + kMiniMapSize)
        p.x = Placement(mouseX, kShiftedOriginX);
    if (mouseY > kShiftedFromY && mouseY < kMiniMapTop + kMiniMapSize)
        p.y = Placement(mouseY, kShiftedOriginY);
    return p;
}

void CameraStep(const PointerState& pointer, int32_t worldWidth, int32_t worldHeight,
                int16_t& scrollX, int16_t& scrollY, bool& miniMapDrag) {
    // The vertical view is the whole screen, status bar included.
    if (pointer.scrollingX && !pointer.leftDown)
        scrollX = CheckedInt16(
            ClampScroll(pointer.scrollDirX, scrollX, platform::kScreenWidth, worldWidth));
    if (pointer.scrollingY && !pointer.leftDown)
        scrollY = CheckedInt16(
            ClampScroll(pointer.scrollDirY, scrollY, platform::kScreenHeight, worldHeight));
    if (!miniMapDrag) return;
    if (!InsideMiniMap(pointer.mouseX, pointer.mouseY)) {
        miniMapDrag = false;  // the camera stays where it was placed
        return;
    }
    const CameraPoint p = MiniMapPlacement(pointer.mouseX, pointer.mouseY);
    scrollX = p.x;
    scrollY = p.y;
}

}  // namespace salvo::world
