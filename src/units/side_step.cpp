#include "units/side_step.h"

#include "common/numeric.h"
#include "units/legs.h"

namespace salvo::units {

namespace {
/// Candidates tried before the search gives up and keeps the last one: all four once.
constexpr int kCandidates = 4;

bool OnObstacle(const SideStepRule& rule, float x, float y) {
    return rule.obstacles && rule.obstacles->CellAt(x, y) == world::kObstacleCell;
}

/// The first free candidate from a random start, or the last one tried.
void ChooseSideStep(const RobotBody& b, const RobotRecord& other, const SideStepRule& rule,
                    SideStepPoint point, platform::Random& random) {
    // m is 1..5; 1 and 5 are half as likely as the others, and 5 means the fourth offset.
    int m = RoundToInt32(random.Rnd() * 4.0 + 1);
    for (int tried = 0; tried < kCandidates; ++tried) {
        const auto& offset = rule.offsets.at(static_cast<size_t>(m > 4 ? 4 : m) - 1);
        point.x = b.posX + offset[0];
        point.y = b.posY + offset[1];
        if (!InRobotBox(point.x, point.y, other.X, other.Y, rule.box) &&
            !OnObstacle(rule, point.x, point.y))
            return;
        m = m + 1 > 4 ? 1 : m + 1;
    }
}
}  // namespace

bool InRobotBox(float x, float y, float ox, float oy, float box) {
    return ox - box <= x && x < ox + box && oy - box < y && y <= oy + box;
}

void AvoidOwnSide(RobotBody& b, const RobotArray& own, const SideStepRule& rule,
                  SideStepPoint point, int16_t& turnDir, platform::Random& random, float e,
                  int64_t tick) {
    for (int i = 0; i <= 5; ++i) {
        if (i == b.myIndex) continue;
        const RobotRecord& other = own(i);
        // The cell test does not depend on i: a robot on a blocked cell steps back and
        // side-steps once for every other robot of its side.
        const bool blocked = InRobotBox(b.posX, b.posY, other.X, other.Y, rule.box) ||
                             OnObstacle(rule, b.posX, b.posY);
        if (!blocked) continue;
        b.posX = b.posX - e * b.velX;
        b.posY = b.posY - e * b.velY;
        ChooseSideStep(b, other, rule, point, random);
        SteerTo(b, turnDir, point.x, point.y, tick);
    }
}

}  // namespace salvo::units
