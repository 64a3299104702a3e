// Where each robot's shots start, and which way they fly, per facing 0..23. The game fires
// from these offsets and moves a shot one full step before it is first drawn, so the sprite
// sheets aim their guns along these lines.
#pragma once

#include <array>
#include <cmath>

namespace assetgen {

struct Offset {
    int dx = 0, dy = 0;
};

/// Shots 1, 2 and 3 of a salvo, as offsets from the robot's position point.
using MuzzleRow = std::array<Offset, 3>;

inline constexpr std::array<MuzzleRow, 24> kPlayerMuzzles{{
    {{{-27, -15}, {-3, 3}, {26, -15}}},      // 0
    {{{17, -7}, {-12, 4}, {-34, -20}}},      // 1
    {{{10, 1}, {-18, 1}, {-36, -26}}},       // 2
    {{{-16, 19}, {-39, 11}, {-53, -18}}},    // 3
    {{{-8, 5}, {-29, -10}, {-33, -41}}},     // 4
    {{{-14, 2}, {-31, -19}, {-27, -52}}},    // 5
    {{{-19, -60}, {-34, -29}, {-18, -5}}},   // 6
    {{{-14, -67}, {-36, -38}, {-28, -14}}},  // 7
    {{{-7, -70}, {-32, -46}, {-34, -22}}},   // 8
    {{{-15, -84}, {-43, -67}, {-53, -46}}},  // 9
    {{{9, -66}, {-20, -56}, {-38, -39}}},    // 10
    {{{19, -60}, {-11, -58}, {-35, -47}}},   // 11
    {{{27, -50}, {-3, -61}, {-27, -50}}},    // 12
    {{{31, -45}, {5, -62}, {-22, -60}}},     // 13
    {{{35, -39}, {14, -60}, {-11, -66}}},    // 14
    {{{13, -83}, {34, -68}, {51, -45}}},     // 15
    {{{6, -72}, {24, -47}, {30, -23}}},      // 16
    {{{10, -68}, {27, -39}, {24, -14}}},     // 17
    {{{16, -60}, {29, -29}, {16, -5}}},      // 18
    {{{23, -51}, {30, -19}, {11, 1}}},       // 19
    {{{30, -41}, {26, -11}, {4, 6}}},        // 20
    {{{50, -18}, {36, 9}, {11, 21}}},        // 21
    {{{35, -27}, {14, -2}, {-13, 0}}},       // 22
    {{{31, -19}, {6, -1}, {-22, -5}}},       // 23
}};

inline constexpr std::array<MuzzleRow, 24> kEnemyMuzzles{{
    {{{-30, -15}, {-3, 15}, {28, -15}}},     // 0
    {{{20, -3}, {-15, 15}, {-35, -18}}},     // 1
    {{{14, 2}, {-26, 10}, {-41, -29}}},      // 2
    {{{-13, 20}, {-51, 16}, {-55, -20}}},    // 3
    {{{-5, 8}, {-44, -8}, {-35, -45}}},      // 4
    {{{-14, 3}, {-50, -20}, {-29, -55}}},    // 5
    {{{-20, -62}, {-52, -34}, {-20, -5}}},   // 6
    {{{-14, -68}, {-53, -46}, {-30, -13}}},  // 7
    {{{-7, -72}, {-46, -57}, {-36, -20}}},   // 8
    {{{-14, -86}, {-53, -82}, {-55, -45}}},  // 9
    {{{11, -66}, {-26, -74}, {-37, -37}}},   // 10
    {{{21, -61}, {-15, -80}, {-37, -46}}},   // 11
    {{{30, -50}, {-4, -82}, {-30, -50}}},    // 12
    {{{32, -45}, {9, -82}, {-25, -60}}},     // 13
    {{{37, -38}, {20, -78}, {-15, -67}}},    // 14
    {{{10, -85}, {45, -83}, {52, -44}}},     // 15
    {{{5, -72}, {37, -57}, {34, -21}}},      // 16
    {{{11, -68}, {44, -46}, {26, -13}}},     // 17
    {{{17, -62}, {45, -34}, {17, -3}}},      // 18
    {{{26, -52}, {46, -19}, {12, 4}}},       // 19
    {{{32, -43}, {40, -8}, {4, 8}}},         // 20
    {{{53, -20}, {45, 14}, {10, 21}}},       // 21
    {{{37, -29}, {20, 10}, {-15, 1}}},       // 22
    {{{32, -19}, {8, 13}, {-24, -5}}},       // 23
}};

/// Flight heading of each facing on screen, degrees clockwise from up. The oblique facings
/// fly at 14, 29, 59 and 74 degrees off the axes, not at multiples of 15.
inline constexpr std::array<int, 24> kFlightHeadingDegrees{0,   14,  29,  45,  59,  74,  90,  106,
                                                           121, 135, 151, 166, 180, 194, 209, 225,
                                                           239, 254, 270, 286, 301, 315, 331, 346};

/// Distance a shot covers per pass along its axis.
inline constexpr double kShotStep = 50.0;

struct Vec2 {
    double x = 0, y = 0;
};

/// One pass of flight on screen (y down); the four diagonals move a full step on both axes.
inline Vec2 ShotStep(int facing) {
    const int heading = kFlightHeadingDegrees.at(static_cast<size_t>(facing));
    if (heading % 90 == 45) {
        return {heading < 180 ? kShotStep : -kShotStep,
                (heading == 45 || heading == 315) ? -kShotStep : kShotStep};
    }
    const double a = heading * 3.14159265358979 / 180.0;
    return {kShotStep * std::sin(a), -kShotStep * std::cos(a)};
}

}  // namespace assetgen
