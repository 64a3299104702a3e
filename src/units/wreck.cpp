#include "units/wreck.h"

#include "common/numeric.h"

namespace salvo::units {

namespace {
/// The position point lies this far above the bottom edge of the sprite frame.
constexpr int32_t kFeetAboveFrameBottom = 10;
/// Calls an explosion takes on each sheet: cells 1..17 of sheet 0, 1..15 of sheet 1, after
/// one call that draws nothing.
constexpr uint8_t kLastCellSheet0 = 17;
constexpr uint8_t kLastCellSheet1 = 15;
}  // namespace

void DrawRobot(const RobotBody& b, RobotRecord& record, const platform::Surface& dds,
               platform::Surface& dest, int16_t scrollX, int16_t scrollY, int16_t& drawX,
               int16_t& drawY) {
    if (record.Alive) {
        const double x = Int(b.posX) - b.frameW / 2.0 - scrollX;
        const double y = Int(b.posY) - (b.frameH - kFeetAboveFrameBottom) - scrollY;
        dest.BltFast(RoundToInt32(x), RoundToInt32(y), dds, b.frameRect);
    }
    drawX = RoundToInt16(b.posX);
    drawY = RoundToInt16(b.posY);
    record.X = b.posX;
    record.Y = b.posY;
}

bool BurnWreck(RobotBody& b, RobotRecord& record, uint8_t& sheetSelector,
               const platform::Surface& dds, platform::Surface& dest, int16_t x, int16_t y) {
    b.moving = false;
    record.OrderX = record.OrderY = -1;
    const int32_t n = b.explFrame;
    const platform::Rect cell = {kExplosionCellW * n - kExplosionCellW, 0, kExplosionCellW * n,
                                 kExplosionCellH};
    dest.BltFast(x - kExplosionCellW / 2, y - kExplosionCellH / 2, dds, cell);
    b.explFrame = CheckedUInt8(b.explFrame + 1);
    const uint8_t last = sheetSelector == 0 ? kLastCellSheet0 : kLastCellSheet1;
    if (b.explFrame <= last) return false;
    sheetSelector = sheetSelector == 0 ? 1 : 0;
    b.explFrame = 0;
    return true;
}

}  // namespace salvo::units
