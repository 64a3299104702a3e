// Orders: the player's robots sent to a point of the world, and the answer they give.
#include <array>

#include "common/numeric.h"
#include "match/match.h"

namespace salvo {

namespace {
constexpr std::array<const char*, 3> kAcknowledgements = {"on your commands", "yes commander",
                                                          "at your orders"};

/// Robot `i` turns towards (x, y) and walks there; its record keeps the order point.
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
    const double n = Int(random.Rnd() * static_cast<double>(kAcknowledgements.size()));
    return kAcknowledgements.at(static_cast<size_t>(n));
}
}  // namespace

std::string Match::Order(const std::vector<int16_t>& robots, int16_t x, int16_t y) {
    for (const int16_t i : robots) GiveOrder(state_.module, state_.squads, i, x, y);
    return PickAcknowledgement(random_);
}

void Match::Stand(uint32_t now) {
    time_.Pause(now);
}

void Match::GoOn(uint32_t now) {
    time_.Resume(now);
}

}  // namespace salvo
