// The match's step: each robot's turn, player robots first, then every robot's salvoes.
#include "common/numeric.h"
#include "match/match.h"
#include "shots/shot_pass.h"

namespace salvo {

namespace {
constexpr int32_t kHealthWidth = 71;  ///< a full health bar, pixels: damage 71 destroys

/// Destruction sounds: enemy kinds 1 and 2 in slots 0 and 1, the player's in 2 and 3.
int16_t DestroyedSound(int16_t first, uint8_t kind) {
    return kind == 1 ? first : static_cast<int16_t>(first + 1);
}
}  // namespace

/// What tells the two sides' turns apart.
struct Match::SideRules {
    Side side;
    RobotArray Module1::*records;
    units::RobotUnit& (*unit)(units::Squads& squads, int16_t i);
    uint8_t Module1::*explosionSheet;
    int16_t destroyedSound;  ///< slot of kind 1; any other kind plays the next one
    int16_t MatchState::*losses;
    int16_t MatchState::*foeKills;
};

namespace {
const Match::SideRules kPlayerRules = {
    .side = Side::Player,
    .records = &Module1::PlayerRobots,
    .unit = [](units::Squads& s, int16_t i) -> units::RobotUnit& { return *s.PlayerUnits(i); },
    .explosionSheet = &Module1::PlayerExplosionSheet,
    .destroyedSound = 2,
    .losses = &MatchState::playerLosses,
    .foeKills = &MatchState::enemyKills,
};
const Match::SideRules kEnemyRules = {
    .side = Side::Enemy,
    .records = &Module1::EnemyRobots,
    .unit = [](units::Squads& s, int16_t i) -> units::RobotUnit& { return *s.EnemyUnits(i); },
    .explosionSheet = &Module1::EnemyExplosionSheet,
    .destroyedSound = 0,
    .losses = &MatchState::enemyLosses,
    .foeKills = &MatchState::playerKills,
};
}  // namespace

void Match::Step(StepObserver& view) {
    for (int16_t i = 0; i <= 5; ++i) RobotTurn(kPlayerRules, i, view);
    for (int16_t i = 0; i <= 5; ++i) RobotTurn(kEnemyRules, i, view);
    view.RobotsDone();
    // Enemy and player shots alternate by index; each pass sees the damage of those before.
    Module1& m = state_.module;
    for (int16_t i = 0; i <= 5; ++i) {
        Guarded([&] {
            shots::UpdateEnemyBullets(m, i);
            view.ShotsFlown(Side::Enemy, i);
            shots::EndShotPass(m.EnemyRobots(i));
        });
        Guarded([&] {
            shots::UpdatePlayerBullets(m, i);
            view.ShotsFlown(Side::Player, i);
            shots::EndShotPass(m.PlayerRobots(i));
        });
    }
}

void Match::RobotTurn(const SideRules& side, int16_t i, StepObserver& view) {
    units::RobotUnit& unit = side.unit(state_.squads, i);
    const RobotRecord& r = (state_.module.*side.records)(i);
    Guarded([&] { unit.UpdateAI(); });
    Guarded([&] { unit.UpdateMove(i); });
    Guarded([&] { unit.UpdateAnimation(); });
    Guarded([&] { unit.Place(i); });
    view.RobotPlaced(side.side, i);
    if (!r.Alive) BurnWreck(side, i, view);
    view.RobotStanding(side.side, i);
    if (!r.Alive) return;
    CountDamage(side, i);
    view.RobotCounted(side.side, i);
}

void Match::BurnWreck(const SideRules& side, int16_t i, StepObserver& view) {
    // When the explosion ends on the first sheet, it runs once more on the second.
    const uint8_t& sheet = state_.module.*side.explosionSheet;
    units::RobotUnit& unit = side.unit(state_.squads, i);
    auto burn = [&] {
        view.WreckBurning(side.side, i, sheet);
        Guarded([&] { unit.Burn(i); });
    };
    if (sheet == 0) burn();
    if (sheet == 1) burn();
}

void Match::CountDamage(const SideRules& side, int16_t i) {
    RobotRecord& r = (state_.module.*side.records)(i);
    int32_t left = 1;  // a bar that cannot be measured leaves the robot standing
    Guarded([&] { left = RoundToInt32(kHealthWidth - r.Damage); });
    if (left >= 1) return;
    // Destroyed now: from the next pass on the wreck burns until it is put back.
    Guarded([&] { services_.PlaySound(DestroyedSound(side.destroyedSound, r.Kind)); });
    side.unit(state_.squads, i).StopMovement();
    r.Alive = false;
    Guarded([&] {
        state_.*side.losses = CheckedInt16(state_.*side.losses + 1);
        state_.*side.foeKills = CheckedInt16(state_.*side.foeKills + 1);
    });
}

}  // namespace salvo
