// The four robot sprite sheets: what each shows, and how its guns are aimed per facing.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "robot_muzzles.h"

namespace assetgen {

struct RobotSheet {
    const char* file;
    int kind;           ///< 1: light biped with two arm guns; 2: heavy walker with one cannon
    bool enemy;         ///< rust red and the enemy's muzzle table, else steel blue
    int frame;          ///< frame width and height, pixels
    double modelScale;  ///< the enemy's heavy walker is drawn larger, as its frame is
};

inline constexpr int kFacings = 24;
inline constexpr int kWalkFrames = 2;
/// The position point (where the robot stands) sits this far above a frame's bottom edge.
inline constexpr int kFootClearance = 10;
/// Camera elevation above the ground, degrees: a steep three-quarter view.
inline constexpr double kElevationDegrees = 50.0;

inline constexpr std::array<RobotSheet, 4> kRobotSheets{{
    {"robot1.bmp", 1, false, 82, 1.0},
    {"robot.bmp", 2, false, 72, 1.0},
    {"robot0.bmp", 1, true, 82, 1.0},
    {"robot3.bmp", 2, true, 80, 80.0 / 72.0},
}};

inline const std::array<MuzzleRow, 24>& MuzzlesOf(const RobotSheet& sheet) {
    return sheet.enemy ? kEnemyMuzzles : kPlayerMuzzles;
}

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

/// Screen offset (x right, y down, pixels) of a scene point from the position point.
Vec2 Project(const Vec3& p);

/// The guns of one facing: the body's turn about the vertical axis and each gun's tip in
/// body coordinates (x to the robot's right, y up, z forward, model units before scaling).
struct FacingAim {
    double turnDegrees = 0;      ///< ground angle that looks like the flight heading on screen
    std::array<Vec3, 3> tips{};  ///< tips of the left gun, the centre gun, the right gun
    std::array<int, 3> shot{};   ///< salvo slot (0..2) fired by each gun, -1 if none
    double largestNudge = 0;     ///< how far a natural tip was moved onto its line of fire, px
};

/// Aims the guns of `sheet` in `facing` onto the lines its shots fly along.
FacingAim AimFacing(const RobotSheet& sheet, int facing);

class PovrayJob;

/// Starts POV-Ray on frames `first` to `last` of `sheet` (frame n is facing n / 2 in walking
/// pose n % 2), each `pixels` wide and high, in `dir`; they come out as frameNN.png with alpha.
std::unique_ptr<PovrayJob> StartRobotRender(const RobotSheet& sheet,
                                            const std::filesystem::path& dir, int pixels, int first,
                                            int last);

/// The POV-Ray declarations of a sheet: frame, paint, turns and gun tips of all facings.
std::string SheetInclude(const RobotSheet& sheet);

}  // namespace assetgen
