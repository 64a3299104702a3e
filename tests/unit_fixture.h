// A world of robots without a window: the shared state, a manual clock, chosen chance and a
// record of the sounds played, for tests of the unit rules.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/pictures/surface.h"
#include "platform/random.h"
#include "records/module1.h"
#include "units/squads.h"
#include "units/unit_services.h"

namespace salvo::test {

/// Gives the values it is told, then those of a fixed seed.
class ChosenRandom final : public platform::Random {
  public:
    ChosenRandom() : Random(1) {}
    float Rnd() override {
        if (values.empty()) return Random::Rnd();
        const float v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<float> values;
};

class UnitFixture : public ::testing::Test {
  protected:
    UnitFixture() {
        module.MapGrid = world::MapGrid(20, 20);
        // Bases far out of the way unless a test places them.
        for (int k = 1; k <= 5; ++k) module.Bases(k) = {2000.0f + 50 * k, 100.0f, 0};
    }

    units::clsRobot& AddPlayer(int16_t i, int16_t x, int16_t y, uint8_t kind = 1) {
        auto& unit = squads.PlayerUnits(i);
        unit = std::make_unique<units::clsRobot>(services);
        unit->SetPosition(x, y);
        module.PlayerRobots(i).Kind = kind;
        unit->Init(i);
        module.PlayerRobots(i).Alive = true;
        unit->Place(i);  // the record follows the object
        return *unit;
    }
    units::ClsEnRobots& AddEnemy(int16_t i, int16_t x, int16_t y, uint8_t kind = 1) {
        return PlaceRed(i, std::make_unique<units::ClsEnRobots>(services), x, y, kind);
    }
    /// A red robot that a second player commands.
    units::clsRobot& AddRedPlayer(int16_t i, int16_t x, int16_t y, uint8_t kind = 1) {
        return PlaceRed(i, std::make_unique<units::clsRobot>(services, units::Corner::BottomRight),
                        x, y, kind);
    }
    template <class Unit>
    Unit& PlaceRed(int16_t i, std::unique_ptr<Unit> made, int16_t x, int16_t y, uint8_t kind) {
        Unit& unit = *made;
        squads.EnemyUnits(i) = std::move(made);
        unit.SetPosition(x, y);
        module.EnemyRobots(i).X = x;
        module.EnemyRobots(i).Y = y;
        module.EnemyRobots(i).Kind = kind;
        unit.Init(i);
        module.EnemyRobots(i).Alive = true;
        return unit;
    }
    /// Parks the records of robots a test does not use far away from everything.
    void ParkOthers() {
        for (int i = 0; i <= 5; ++i) {
            if (!squads.PlayerUnits(i)) module.PlayerRobots(i).X = module.PlayerRobots(i).Y = -5000;
            if (!squads.EnemyUnits(i)) module.EnemyRobots(i).X = module.EnemyRobots(i).Y = -5000;
        }
    }
    /// One pass of the movement of every robot that exists, the way the frame loop runs it.
    void Pass(uint32_t ms = 16) {
        clock.Advance(ms);
        for (int16_t i = 0; i <= 5; ++i) {
            if (auto& u = squads.PlayerUnits(i)) {
                u->UpdateMove(i);
                u->UpdateAnimation();
                u->Place(i);
            }
        }
        for (int16_t i = 0; i <= 5; ++i) {
            if (auto& u = squads.EnemyUnits(i)) {
                u->UpdateMove(i);
                u->UpdateAnimation();
                u->Place(i);
            }
        }
    }

    Module1 module;
    units::Squads squads;
    platform::ManualClock clock;
    ChosenRandom random;
    std::vector<int16_t> sounds;
    units::UnitServices services{module, clock, random,
                                 [this](int16_t slot) { sounds.push_back(slot); }};
    std::unique_ptr<platform::Surface> sheet = platform::Surface::Create(164, 1968);
    std::unique_ptr<platform::Surface> screen = platform::Surface::Create(640, 480);
};

}  // namespace salvo::test
