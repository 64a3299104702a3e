#include "world/bases.h"

namespace salvo::world {

namespace {
// Every base lies in x 131..2340; the bands split y so that the five never overlap.
struct Band {
    float yRange;
    float yStart;
};
constexpr float kXRange = 2209;
constexpr float kXStart = 131;
constexpr Band kBands[5] = {{389, 131}, {519, 521}, {519, 1041}, {519, 1561}, {259, 2081}};
}  // namespace

void PlaceBases(BaseArray& bases, platform::Random& random) {
    for (int i = 1; i <= 5; ++i) {
        const Band& band = kBands[i - 1];
        BaseRecord& base = bases(i);
        base.X = random.Rnd() * kXRange + kXStart;
        base.Y = random.Rnd() * band.yRange + band.yStart;
        base.Owner = kNeutral;
    }
}

}  // namespace salvo::world
