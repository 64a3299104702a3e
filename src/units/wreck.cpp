#include "units/wreck.h"

#include "common/numeric.h"

namespace salvo::units {

namespace {
/// Calls an explosion takes on each sheet: cells 1..17 of sheet 0, 1..15 of sheet 1, after
/// one call that draws nothing.
constexpr uint8_t kLastCellSheet0 = 17;
constexpr uint8_t kLastCellSheet1 = 15;
}  // namespace

void PlaceRobot(const RobotBody& b, RobotRecord& record, int16_t& drawX, int16_t& drawY) {
    drawX = RoundToInt16(b.posX);
    drawY = RoundToInt16(b.posY);
    record.X = b.posX;
    record.Y = b.posY;
}

bool BurnWreck(RobotBody& b, RobotRecord& record, uint8_t& sheetSelector) {
    b.moving = false;
    record.OrderX = record.OrderY = -1;
    b.explFrame = CheckedUInt8(b.explFrame + 1);
    const uint8_t last = sheetSelector == 0 ? kLastCellSheet0 : kLastCellSheet1;
    if (b.explFrame <= last) return false;
    sheetSelector = sheetSelector == 0 ? 1 : 0;
    b.explFrame = 0;
    return true;
}

}  // namespace salvo::units
