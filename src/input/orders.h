// Orders: the selected robots are sent to a point of the world, and the game answers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/random.h"

namespace salvo {
struct Module1;
}
namespace salvo::units {
struct Squads;
}

namespace salvo::input {

/// Sends player robot `i` to world point (x, y) and keeps the point as its order: the robot
/// walks there and stays. Dead or alive alike: a wreck's order is lost when it burns.
void GiveOrder(Module1& m, units::Squads& squads, int16_t i, int16_t x, int16_t y);

/// One of the three acknowledgements, with equal chances, from one draw of `random`.
std::string PickAcknowledgement(platform::Random& random);

}  // namespace salvo::input
