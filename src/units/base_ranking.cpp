/*
 * Measures the robot's distance to each base, then sorts the ranking nearest first.
 */
#include "units/base_ranking.h"

#include <utility>

namespace salvo::units {

void RankBases(RobotBody& b, const world::BaseArray& bases, BaseRankingArray& ranking) {
    for (int k = 1; k <= 5; ++k) {
        GetDistance(b, bases(k).X, bases(k).Y);
        ranking(k) = {static_cast<uint8_t>(k), b.distance};
    }
    // Five entries need at most four passes: each settles one more at the far end.
    for (int pass = 0; pass < 4; ++pass) {
        for (int k = 1; k <= 4; ++k) {
            if (ranking(k).Distance > ranking(k + 1).Distance)
                std::swap(ranking(k), ranking(k + 1));
        }
    }
}

}  // namespace salvo::units
