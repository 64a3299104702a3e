// The game's trigonometry gives glibc's results on every build, so that a match recorded in
// the page replays on the desktop and the other way round.
#include "common/game_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>

#include "common/numeric.h"

namespace salvo::common {
namespace {

/// What the facing code computed before: the C library's atan, rounded.
double LibraryAngle(double ratio) {
    return std::atan(ratio) * 180 / kGamePi;
}
int16_t LibraryDegrees(double ratio) {
    return RoundToInt16(LibraryAngle(ratio));
}

/// The smallest ratio with AtanDegrees(ratio) >= degrees: doubles of zero or more are in the
/// order of their bits.
double Step(int16_t degrees) {
    uint64_t low = 0, high = std::bit_cast<uint64_t>(1e300);
    while (high - low > 1) {
        const uint64_t mid = low + (high - low) / 2;
        (AtanDegrees(std::bit_cast<double>(mid)) >= degrees ? high : low) = mid;
    }
    return std::bit_cast<double>(high);
}

/// How far from the half degree where the rounding turns an angle must lie for every C library
/// to round it alike: atan good to an ulp (2.2e-16 near 90 degrees' radians) in two libraries
/// differs by two ulps at most, which the conversion to degrees makes 2.6e-14, and the two
/// roundings of that conversion add 2.9e-14.
constexpr double kSafeDistance = 1e-13;

/// The number of doubles from `step` towards `direction` (+1 or -1) after which the angle
/// lies kSafeDistance beyond `turn`.
uint64_t BandWidth(uint64_t step, int direction, double turn) {
    uint64_t width = 1024;
    while (std::abs(LibraryAngle(std::bit_cast<double>(step + direction * width)) - turn) <
           kSafeDistance)
        width *= 2;
    return width;
}

TEST(GameMath, AtanDegreesIsTheLibrarysAroundEveryStep) {
    // Every ratio near a step is compared one by one, as far as its angle is near the turn;
    // beyond that every C library rounds alike, and so AtanDegrees is glibc's everywhere.
    for (int16_t degrees = 1; degrees <= 90; ++degrees) {
        const uint64_t step = std::bit_cast<uint64_t>(Step(degrees));
        const double turn = degrees - 0.5;
        const uint64_t below = BandWidth(step, -1, turn), above = BandWidth(step, 1, turn);
        ASSERT_LT(below + above, uint64_t{1} << 25) << degrees;  // a few seconds at most
        for (uint64_t bits = step - below; bits <= step + above; ++bits) {
            const double ratio = std::bit_cast<double>(bits);
            ASSERT_EQ(AtanDegrees(ratio), LibraryDegrees(ratio)) << std::hexfloat << ratio;
        }
    }
}

TEST(GameMath, AtanDegreesIsTheLibrarysForTheWorldsOffsets) {
    // Offsets between robots and targets: floats within the world, as FacingTowards divides.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> offset(0.0f, 1280.0f);
    for (int i = 0; i < 200'000; ++i) {
        const float dx = offset(random), dy = offset(random);
        const double ratio = static_cast<double>(dx) / (dy > 0 ? dy : 1);
        ASSERT_EQ(AtanDegrees(ratio), LibraryDegrees(ratio)) << dx << " / " << dy;
    }
    for (int dx = 0; dx <= 300; ++dx)
        for (int dy = 0; dy <= 300; ++dy) {
            const double ratio = static_cast<double>(dx) / (dy > 0 ? dy : 1);
            ASSERT_EQ(AtanDegrees(ratio), LibraryDegrees(ratio)) << dx << " / " << dy;
        }
}

TEST(GameMath, AtanDegreesRunsFromZeroToNinety) {
    EXPECT_EQ(AtanDegrees(0), 0);
    EXPECT_EQ(AtanDegrees(1), 45);
    EXPECT_EQ(AtanDegrees(1e300), 90);
    EXPECT_EQ(AtanDegrees(std::numeric_limits<double>::infinity()), 90);
}

TEST(GameMath, ShotAnglesAreTheLibrarys) {
    for (const double degrees : {14.0, 29.0, 59.0, 74.0}) {
        EXPECT_EQ(ShotSine(degrees), std::sin(degrees * kGamePi / 180)) << degrees;
        EXPECT_EQ(ShotCosine(degrees), std::cos(degrees * kGamePi / 180)) << degrees;
    }
    EXPECT_THROW(ShotSine(45), std::out_of_range);
    EXPECT_THROW(ShotCosine(0), std::out_of_range);
}

}  // namespace
}  // namespace salvo::common
