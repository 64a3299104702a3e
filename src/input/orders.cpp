/*
 * Sets one robot's destination and heading and stores the same point in its player record;
 * separately, draws a reply text without touching any robot.
 */
#include "input/orders.h"

#include <array>

#include "common/numeric.h"
#include "records/module1.h"
#include "units/squads.h"

namespace salvo::input {

namespace {
constexpr std::array<const char*, 3> kAcknowledgements = {"on your commands", "yes commander",
                                                          "at your orders"};
}

void GiveOrder(Module1& m, units::Squads& squads, int16_t i, int16_t x, int16_t y) {
    units::clsRobot& unit = *squads.PlayerUnits(i);
    float ux = 0, uy = 0;
    unit.GetPosition(ux, uy);
    unit.SetDestination(x, y);
    unit.Getdir(ux, uy, x, y);
    unit.Turn(m.TurnDir);
    m.PlayerRobots(i).OrderX = x;
    m.PlayerRobots(i).OrderY = y;
}

std::string PickAcknowledgement(platform::Random& random) {
    // Scales the draw to an index: 0.5 gives 1.5, which Int cuts to 1, "yes commander".
    const double n = Int(random.Rnd() * static_cast<double>(kAcknowledgements.size()));
    return kAcknowledgements.at(static_cast<size_t>(n));
}

}  // namespace salvo::input
