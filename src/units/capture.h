// Bases change hands when a moving robot walks over them.
#pragma once

#include <cstdint>

#include "world/bases.h"

namespace salvo::units {

/// Gives every base whose capture window holds (x, y) to `owner`. The window reaches from the
/// base's corner less 22 pixels (the robot's 72-pixel reach less a 50-pixel margin) to 180
/// pixels past it, on both axes.
void CaptureBases(world::BaseArray& bases, float x, float y, uint8_t owner);

}  // namespace salvo::units
