#include "robot_sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kElevation = kElevationDegrees * kPi / 180.0;

/// Natural gun tip in body coordinates: half the spread between two guns, height, reach ahead.
struct GunModel {
    double lateral, height, reach;
};
// Chosen so that the natural tips already lie within a few pixels of the lines of fire.
constexpr GunModel kBipedGuns{28.0, 48.0, 15.0};
constexpr GunModel kWalkerGun{0.0, 40.0, 26.0};

Vec3 Turn(const Vec3& p, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

Vec3 Scale(const Vec3& p, double k) {
    return {p.x * k, p.y * k, p.z * k};
}

double Dot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}

/// Squared distance of `p` from the line through `q` along the unit vector `dir`.
double LineDistance2(const Vec2& p, const Vec2& q, const Vec2& dir) {
    const double cross = (p.x - q.x) * dir.y - (p.y - q.y) * dir.x;
    return cross * cross;
}

struct Rgb3 {
    double r, g, b;
};
struct Livery {
    Rgb3 paint, trim, glow;
};
// Linear colours (the scene renders with gamma 1): steel blue and rust red.
constexpr Livery kPlayerLivery{{0.10, 0.21, 0.42}, {0.45, 0.49, 0.55}, {0.35, 0.90, 1.00}};
constexpr Livery kEnemyLivery{{0.40, 0.075, 0.025}, {0.50, 0.38, 0.16}, {1.00, 0.72, 0.12}};

void AppendF(std::string& out, const char* format, auto... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0 || static_cast<size_t>(n) >= sizeof buffer)
        throw std::length_error("SheetInclude: line too long");
    out += buffer;
}

}  // namespace

Vec2 Project(const Vec3& p) {
    return {p.x, -(p.y * std::cos(kElevation) + p.z * std::sin(kElevation))};
}

FacingAim AimFacing(const RobotSheet& sheet, int facing) {
    if (facing < 0 || facing >= kFacings) throw std::out_of_range("AimFacing: facing");
    const double heading = kFlightHeadingDegrees.at(static_cast<size_t>(facing)) * kPi / 180.0;
    // A ground direction at this angle appears on screen at the flight heading.
    const double turn = std::atan2(std::sin(heading) * std::sin(kElevation), std::cos(heading));
    const Vec2 step = ShotStep(facing);
    const double stepLength = std::hypot(step.x, step.y);
    const Vec2 dir{step.x / stepLength, step.y / stepLength};
    const MuzzleRow& muzzles = MuzzlesOf(sheet).at(static_cast<size_t>(facing));
    // Shot sprites are 3 pixels square for twin guns and 6 for the cannon; aim at their centres.
    const double half = sheet.kind == 1 ? 1.5 : 3.0;
    auto lineOf = [&](int shot) {
        const Offset& o = muzzles.at(static_cast<size_t>(shot));
        return Vec2{o.dx + half, o.dy + half};
    };

    FacingAim aim;
    aim.turnDegrees = turn * 180.0 / kPi;
    aim.shot = {-1, -1, -1};
    const GunModel& gun = sheet.kind == 1 ? kBipedGuns : kWalkerGun;
    const std::array<Vec3, 3> natural{Vec3{-gun.lateral, gun.height, gun.reach},
                                      Vec3{0.0, gun.height, gun.reach},
                                      Vec3{gun.lateral, gun.height, gun.reach}};
    std::array<Vec3, 3> world{};
    std::array<Vec2, 3> seen{};
    for (size_t g = 0; g < 3; ++g) {
        world[g] = Scale(Turn(natural[g], turn), sheet.modelScale);
        seen[g] = Project(world[g]);
        aim.tips[g] = natural[g];
    }
    if (sheet.kind == 1) {
        // Slots 1 and 3 are not always the same arm: give each arm the nearer line.
        const double straight =
            LineDistance2(seen[0], lineOf(0), dir) + LineDistance2(seen[2], lineOf(2), dir);
        const double crossed =
            LineDistance2(seen[0], lineOf(2), dir) + LineDistance2(seen[2], lineOf(0), dir);
        aim.shot =
            straight <= crossed ? std::array<int, 3>{0, -1, 2} : std::array<int, 3>{2, -1, 0};
    } else {
        aim.shot = {-1, 1, -1};
    }
    for (size_t g = 0; g < 3; ++g) {
        if (aim.shot[g] < 0) continue;
        const Vec2 q = lineOf(aim.shot[g]);
        const double along = Dot({seen[g].x - q.x, seen[g].y - q.y}, dir);
        const Vec2 target{q.x + dir.x * along, q.y + dir.y * along};
        const Vec2 nudge{target.x - seen[g].x, target.y - seen[g].y};
        aim.largestNudge = std::max(aim.largestNudge, std::hypot(nudge.x, nudge.y));
        // Move the tip within the picture plane only: x across, "up" the screen along the
        // camera's up vector.
        const Vec3 moved{world[g].x + nudge.x, world[g].y - nudge.y * std::cos(kElevation),
                         world[g].z - nudge.y * std::sin(kElevation)};
        aim.tips[g] = Scale(Turn(moved, -turn), 1.0 / sheet.modelScale);
    }
    return aim;
}

std::string SheetInclude(const RobotSheet& sheet) {
    const GunModel& gun = sheet.kind == 1 ? kBipedGuns : kWalkerGun;
    const Livery& livery = sheet.enemy ? kEnemyLivery : kPlayerLivery;
    std::string out = "// Written by salvo-assetgen for " + std::string(sheet.file) + "\n";
    AppendF(out, "#declare FrameSize = %d;\n#declare Elevation = %.3f;\n", sheet.frame,
            kElevationDegrees);
    AppendF(out, "#declare Kind = %d;\n#declare Enemy = %d;\n#declare ModelScale = %.6f;\n",
            sheet.kind, sheet.enemy ? 1 : 0, sheet.modelScale);
    AppendF(out, "#declare Paint = rgb <%.4f, %.4f, %.4f>;\n", livery.paint.r, livery.paint.g,
            livery.paint.b);
    AppendF(out, "#declare Trim = rgb <%.4f, %.4f, %.4f>;\n", livery.trim.r, livery.trim.g,
            livery.trim.b);
    AppendF(out, "#declare Glow = rgb <%.4f, %.4f, %.4f>;\n", livery.glow.r, livery.glow.g,
            livery.glow.b);
    AppendF(out, "#declare GunLateral = %.4f;\n#declare GunHeight = %.4f;\n", gun.lateral,
            gun.height);
    AppendF(out, "#declare GunReach = %.4f;\n", gun.reach);
    std::string turns = "#declare Heading = array[24] {\n";
    std::string tips = "#declare GunTip = array[24][3] {\n";
    for (int f = 0; f < kFacings; ++f) {
        const FacingAim aim = AimFacing(sheet, f);
        AppendF(turns, "    %.5f%s\n", aim.turnDegrees, f + 1 < kFacings ? "," : "");
        tips += "    {";
        for (size_t g = 0; g < 3; ++g)
            AppendF(tips, "<%.4f, %.4f, %.4f>%s", aim.tips[g].x, aim.tips[g].y, aim.tips[g].z,
                    g < 2 ? ", " : "");
        tips += f + 1 < kFacings ? "},\n" : "}\n";
    }
    return out + turns + "}\n" + tips + "}\n";
}

}  // namespace assetgen
