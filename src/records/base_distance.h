// The enemy's table of the five bases by distance, shared by all enemy robots.
#pragma once

#include <cstdint>

#include "common/bounded_array.h"

namespace salvo {

struct BaseDistance {
    uint8_t Base = 0;     ///< base number 1..5
    double Distance = 0;  ///< pixels from the robot that ranked them
};

/// BaseRanking(1..5), nearest first.
using BaseRankingArray = BoundedArray<BaseDistance, 1, 5>;

}  // namespace salvo
