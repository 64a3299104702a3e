#include "net/input_delay.h"

#include <algorithm>
#include <cmath>

namespace salvo::net {

void InputDelay::Estimate::Add(double ms) {
    if (!(ms >= 0)) return;  // a clock that went wrong says nothing
    if (!known) {
        known = true;
        smoothed = ms;
        spread = ms / 2;
        return;
    }
    constexpr double kSmooth = 1.0 / 8;  // RFC 6298's alpha and beta
    constexpr double kSpread = 1.0 / 4;
    spread = (1 - kSpread) * spread + kSpread * std::abs(smoothed - ms);
    smoothed = (1 - kSmooth) * smoothed + kSmooth * ms;
}

int InputDelay::Wanted() const {
    if (!own_.known) return kStart;
    // A command goes from this game to the server and on to the other: half of each round trip.
    const double peer = peer_.known ? peer_.Cautious() : own_.Cautious();
    const double oneWay = (own_.Cautious() + peer) / 2;
    // One pass more for the pass being stepped when the message arrives.
    const double passes = std::ceil(oneWay / kPassMs) + 1;
    return static_cast<int>(std::clamp(passes, double{kLeast}, double{kMost}));
}

void InputDelay::Update(double elapsedMs) {
    const int wanted = Wanted();
    sinceFall_ += elapsedMs;
    if (wanted > passes_) {
        passes_ = wanted;
        sinceFall_ = 0;
    } else if (wanted < passes_ && sinceFall_ >= 1000) {
        --passes_;
        sinceFall_ = 0;
    }
}

}  // namespace salvo::net
