// The start of a robot's life and its return after a wreck, alike for both sides but for the
// sizes, the facing and the direction of the search.
#pragma once

#include <cstdint>

#include "records/robot_record.h"
#include "units/robot_body.h"

namespace salvo::units {

/// Frame size, speed, first frames, start facing, search toggles and a fresh salvo list with
/// its single blank element; the side's explosion sheet goes back to the first one.
void InitUnit(RobotBody& b, RobotRecord& record, int16_t frameSize, int16_t startFacing,
              uint8_t& sheetSelector);

/// The spawn point of `record` lies within `box` pixels of `other` on both axes (inclusive).
bool SpawnOverlaps(const RobotRecord& record, const RobotRecord& other, float box);
/// The same against every other robot of the side.
bool SpawnOverlapsAny(const RobotArray& side, int16_t ind, float box);

/// One step of the spawn search, 100 pixels along x in direction `sx` (+1 or -1): diagonal
/// away from the corner, or, while toggle A is set, the other diagonal, every other one of
/// which is taken back by toggle B so that the point is tried twice.
void SpawnSearchStep(RobotBody& b, float sx);

}  // namespace salvo::units
