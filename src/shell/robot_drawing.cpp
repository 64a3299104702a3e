#include "shell/robot_drawing.h"

#include "common/numeric.h"

namespace salvo {

namespace {
/// The position point lies this far above the bottom edge of the sprite frame.
constexpr int32_t kFeetAboveFrameBottom = 10;
/// Cells of the explosion sheets, pixels.
constexpr int32_t kExplosionCellW = 124;
constexpr int32_t kExplosionCellH = 128;
/// Live shots are cut from the sprite's top-left corner: 3 x 3 pixels of a twin-gun firer's,
/// 6 x 6 of a heavy gun's.
constexpr int32_t kTwinGunShotSize = 3;
constexpr int32_t kHeavyShotSize = 6;

}  // namespace

void DrawSprite(const units::RobotBody& b, const RobotRecord& r, const platform::Surface& sheet,
                platform::Surface& dest, int16_t scrollX, int16_t scrollY) {
    if (!r.Alive) return;
    const double x = Int(b.posX) - b.frameW / 2.0 - scrollX;
    const double y = Int(b.posY) - (b.frameH - kFeetAboveFrameBottom) - scrollY;
    dest.BltFast(RoundToInt32(x), RoundToInt32(y), sheet, b.frameRect);
}

void DrawWreckCell(const units::RobotBody& b, const platform::Surface& sheet,
                   platform::Surface& dest, int16_t x, int16_t y) {
    const int32_t n = b.explFrame;
    const platform::Rect cell = {kExplosionCellW * n - kExplosionCellW, 0, kExplosionCellW * n,
                                 kExplosionCellH};
    dest.BltFast(x - kExplosionCellW / 2, y - kExplosionCellH / 2, sheet, cell);
}

void DrawShots(const RobotRecord& firer, const platform::Surface& sheet, platform::Surface& dest,
               int16_t scrollX, int16_t scrollY) {
    if (!firer.Alive) return;
    const bool twinGun = firer.Kind == 1;
    const int32_t size = twinGun ? kTwinGunShotSize : kHeavyShotSize;
    const platform::Rect rect{0, 0, size, size};
    auto draw = [&](float x, float y, bool alive) {
        if (alive) dest.BltFast(IntToInt32(x) - scrollX, IntToInt32(y) - scrollY, sheet, rect);
    };
    for (const BulletRecord& b : firer.Bullets) {
        if (twinGun) {
            draw(b.X1, b.Y1, b.Alive1);
            draw(b.X3, b.Y3, b.Alive3);
        } else {
            draw(b.X2, b.Y2, b.Alive2);
        }
    }
}

}  // namespace salvo
