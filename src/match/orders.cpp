// Orders: a player's robots sent to a point of the world, and the answer they give.
#include <array>

#include "common/numeric.h"
#include "match/match.h"

namespace salvo {

namespace {
constexpr std::array<const char*, 3> kAcknowledgements = {"on your commands", "yes commander",
                                                          "at your orders"};

/// Robot `unit` turns towards (x, y) and walks there; its record keeps the order point.
void GiveOrder(const Module1& m, units::RobotUnit& unit, RobotRecord& record, int16_t x,
               int16_t y) {
    float ux = 0, uy = 0;
    unit.GetPosition(ux, uy);
    unit.SetDestination(x, y);
    unit.Getdir(ux, uy, x, y);
    unit.Turn(m.TurnDir);
    record.OrderX = x;
    record.OrderY = y;
}

std::string PickAcknowledgement(platform::Random& random) {
    const double n = Int(random.Rnd() * static_cast<double>(kAcknowledgements.size()));
    return kAcknowledgements.at(static_cast<size_t>(n));
}
}  // namespace

std::string Match::Order(Side side, const std::vector<int16_t>& robots, int16_t x, int16_t y) {
    if (side == Side::Enemy && mode_ == MatchMode::AgainstComputer) return {};
    Module1& m = state_.module;
    for (const int16_t i : robots) {
        if (side == Side::Player)
            GiveOrder(m, state_.squads.Player(i), m.PlayerRobots(i), x, y);
        else
            GiveOrder(m, state_.squads.Enemy(i), m.EnemyRobots(i), x, y);
    }
    return PickAcknowledgement(random_);
}

const units::RobotUnit& Match::Robot(Side side, int16_t i) const {
    if (side == Side::Player) return state_.squads.Player(i);
    return state_.squads.Enemy(i);
}

const RobotRecord& Match::Record(Side side, int16_t i) const {
    return side == Side::Player ? state_.module.PlayerRobots(i) : state_.module.EnemyRobots(i);
}

void Match::Stand(uint32_t now) {
    time_.Pause(now);
}

void Match::GoOn(uint32_t now) {
    time_.Resume(now);
}

}  // namespace salvo
