// The commands applied: orders (a player's robots sent to a point of the world, and the
// answer they give), pause and resume.
#include <array>
#include <stdexcept>
#include <string>
#include <variant>

#include "common/numeric.h"
#include "match/match.h"

namespace salvo {

namespace {
constexpr std::array<const char*, 3> kAcknowledgements = {"on your commands", "yes commander",
                                                          "at your orders"};

/// Robot `unit` turns towards (x, y) and walks there; its record keeps the order point.
void SendRobot(const Module1& m, units::RobotUnit& unit, RobotRecord& record, int16_t x,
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

std::string Match::GiveOrder(const Order& order) {
    if (order.side == Side::Enemy && mode_ == MatchMode::AgainstComputer)
        throw std::invalid_argument("the computer's robots take no orders");
    if (!state_.squads.Made()) throw std::invalid_argument("no robots to order before the match");
    for (const int16_t i : order.robots)
        if (i < 0 || i > kLastRobot)
            throw std::invalid_argument("no robot " + std::to_string(i) + " to order");
    Module1& m = state_.module;
    for (const int16_t i : order.robots) {
        if (order.side == Side::Player)
            SendRobot(m, state_.squads.Player(i), m.PlayerRobots(i), order.x, order.y);
        else
            SendRobot(m, state_.squads.Enemy(i), m.EnemyRobots(i), order.x, order.y);
    }
    return PickAcknowledgement(random_);
}

Match::Applied Match::Apply(const Command& command) {
    Applied applied;
    if (const auto* order = std::get_if<Order>(&command)) {
        applied.acknowledgement = GiveOrder(*order);
    } else if (std::holds_alternative<Pause>(command) != time_.Paused()) {
        // Only a change reads the clock: a pause of a standing match, or going on with a
        // match in play, changes nothing and takes no reading.
        applied.standingChanged = true;
        applied.at = clock_.TickCount();
        if (time_.Paused())
            time_.Resume(applied.at);
        else
            time_.Pause(applied.at);
    }
    return applied;
}

const units::RobotUnit& Match::Robot(Side side, int16_t i) const {
    if (side == Side::Player) return state_.squads.Player(i);
    return state_.squads.Enemy(i);
}

const RobotRecord& Match::Record(Side side, int16_t i) const {
    return side == Side::Player ? state_.module.PlayerRobots(i) : state_.module.EnemyRobots(i);
}

}  // namespace salvo
