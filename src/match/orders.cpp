// The commands applied: orders (the player's robots sent to a point of the world, and the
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

/// Robot `i` turns towards (x, y) and walks there; its record keeps the order point.
void SendRobot(Module1& m, units::Squads& squads, int16_t i, int16_t x, int16_t y) {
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

std::string Match::GiveOrder(const Order& order) {
    if (order.side != Side::Player)
        throw std::invalid_argument("the red side's robots take no orders");
    if (!state_.squads.Made()) throw std::invalid_argument("no robots to order before the match");
    for (const int16_t i : order.robots)
        if (i < 0 || i > kLastRobot)
            throw std::invalid_argument("no robot " + std::to_string(i) + " to order");
    for (const int16_t i : order.robots)
        SendRobot(state_.module, state_.squads, i, order.x, order.y);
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

}  // namespace salvo
