// The five capture points of the world.
#pragma once

#include <cstdint>

#include "common/bounded_array.h"
#include "platform/random.h"

namespace salvo::world {

/// Owner of a base.
enum BaseOwner : uint8_t { kNeutral = 0, kPlayerOwned = 1, kEnemyOwned = 2 };

struct BaseRecord {
    float X = 0;        ///< world x of the base picture's top-left corner
    float Y = 0;        ///< world y of the base picture's top-left corner
    uint8_t Owner = 0;  ///< kNeutral, kPlayerOwned or kEnemyOwned
};

/// Bases(1) to Bases(5); base i lies in horizontal band i of the world.
using BaseArray = BoundedArray<BaseRecord, 1, 5>;

/// Side of a base picture in pixels.
inline constexpr int kBaseSize = 130;

/// Places the five bases at random, each in its band, all neutral. Draws x then y per base.
void PlaceBases(BaseArray& bases, platform::Random& random);

}  // namespace salvo::world
