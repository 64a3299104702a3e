// The match: both squads, their salvoes, the bases, the scores, the kills, the match clock and
// whether the match stands. It changes only through its step, its clock and its commands; a
// view draws it while it steps and reads it between steps, and never writes it. Nothing of a
// view (camera, pointer, selection, message) is in it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "match/command.h"
#include "match/match_time.h"
#include "match/side.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "records/module1.h"
#include "units/squads.h"
#include "units/unit_services.h"
#include "world/map_grid.h"

namespace salvo {

/// Who commands red.
enum class MatchMode : uint8_t {
    AgainstComputer,  ///< red runs its own errands and goes for blue's pads while blue leads
    Versus,           ///< a second player: red's robots obey their orders as blue's do
};

/// What a view is told while the match takes its step, at the moments when it draws what the
/// step has just done; the order of these moments is the order of the pictures on the screen.
/// It reads the match and never changes it.
class StepObserver {
  public:
    virtual ~StepObserver() = default;
    /// Robot `i` of `side` stands where its turn has placed it: its sprite.
    virtual void RobotPlaced(Side side, int16_t i) = 0;
    /// Its wreck burns its next cell, of the explosion sheet the side's selector names now.
    virtual void WreckBurning(Side side, int16_t i, uint8_t sheet) = 0;
    /// The robot's moves are done, its damage not yet counted: selection box and health frame.
    virtual void RobotStanding(Side side, int16_t i) = 0;
    /// The damage of a robot that stood alive is counted: its health bar and minimap dot.
    virtual void RobotCounted(Side side, int16_t i) = 0;
    /// Every robot has had its turn; the shots fly next.
    virtual void RobotsDone() = 0;
    /// Robot `i`'s salvoes have flown: its live shots.
    virtual void ShotsFlown(Side side, int16_t i) = 0;
};

/// The state of a match, as views, digests and tests read it.
struct MatchState {
    Module1 module;          ///< the records the whole match shares
    units::Squads squads;    ///< the robot objects of both sides
    float clockMinutes = 0;  ///< match clock, whole numbers
    float clockSeconds = 0;
    float lastScoreSecond = 0;
    uint8_t playerBaseCount = 0;
    uint8_t enemyBaseCount = 0;
    int16_t playerKills = 0;
    int16_t playerLosses = 0;
    int16_t enemyKills = 0;
    int16_t enemyLosses = 0;
};

class Match {
  public:
    /// `clock` is the game's; the robots move by it less the pauses. `playSound` hears each
    /// sound the match makes (slots 0..7).
    Match(const platform::Clock& clock, platform::Random& random,
          std::function<void(int16_t slot)> playSound);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    /// The world the match is played on, read once at start-up.
    void SetMap(world::MapGrid grid);
    /// Ends each match after `seconds` of its clock (10:01 ends the ten minutes).
    void SetLength(int seconds);
    /// Who commands red, from the next CreateRobots on; against the computer by default.
    void SetMode(MatchMode mode) { mode_ = mode; }
    MatchMode Mode() const { return mode_; }

    /// A fresh match on the same map: new pads at random; the clock, scores and counts at zero.
    /// The robots come with CreateRobots.
    void Start();
    /// A match after another: the records of a fresh match, then Start.
    void Restart();
    /// A match both games of a network match play alike, whatever each played before: the pass
    /// count from the start and no pause taken off the time. Before Restart.
    void ForgetEarlierMatches() {
        pass_ = -1;
        time_.Reset();
    }
    /// Both sides' robots at their start points; every Kind is set before any Init.
    void CreateRobots();

    /// One step of the match: each player robot, then each enemy robot, thinks, moves, animates
    /// and is placed, its wreck burns, its damage is counted; then every robot's salvoes fly.
    void Step(StepObserver& view);
    /// The match clock's second: scoring every ten seconds, the lead. True when the clock has
    /// reached the match's end (10:01).
    bool TickClock();

    /// What applying a command gives back to whoever shows the match.
    struct Applied {
        /// An order's answer, which it draws at random whether anyone went or not; empty for
        /// other commands.
        std::string acknowledgement;
        /// The command made the match stand or go on (a pause of a standing match does not) ...
        bool standingChanged = false;
        /// ... at this reading of the game's clock, the one reading a command takes.
        uint32_t at = 0;
    };
    /// The one entry for commands: applies `command` now. A pass's commands are applied one by
    /// one, in order. Throws std::invalid_argument for a command the match cannot take (a robot
    /// beyond 0 to 5, an order before the robots are made, an order to the computer's robots,
    /// which obey no one).
    Applied Apply(const Command& command);

    /// A pass begins: its number counts on. The passes of every match of a run are counted on;
    /// a standing match counts none.
    void NextPass() { ++pass_; }
    /// The pass being run or last run; -1 before the first pass.
    int64_t Pass() const { return pass_; }
    bool Standing() const { return time_.Paused(); }
    const MatchState& State() const { return state_; }
    /// The robots' clock: the game's, less the pauses.
    const platform::Clock& Time() const { return time_; }
    /// Whether the robots exist: not before the first match.
    bool RobotsMade() const { return state_.squads.Made(); }
    /// Robot `i` of `side` and its record; the robot must exist.
    const units::RobotUnit& Robot(Side side, int16_t i) const;
    const RobotRecord& Record(Side side, int16_t i) const;

    /// From here on a rule that fails is skipped and the match goes on; before, the failure
    /// ends the game (the window arms it at its first flip).
    void ArmTrap() { trapArmed_ = true; }
    bool TrapArmed() const { return trapArmed_; }
    /// Runs one step of a rule, guarded as ArmTrap says.
    template <class Rule>
    void Guarded(Rule&& rule);

    /// For tests and benchmarks that set a position up by hand; the game never calls it.
    MatchState& Arrange() { return state_; }

    /// What tells the two sides' turns apart (step.cpp).
    struct SideRules;

  private:
    void RobotTurn(const SideRules& side, int16_t i, StepObserver& view);
    void BurnWreck(const SideRules& side, int16_t i, StepObserver& view);
    void CountDamage(const SideRules& side, int16_t i);
    void ScoreBases();
    std::string GiveOrder(const Order& order);

    const platform::Clock& clock_;
    MatchState state_;
    MatchTime time_;
    platform::Random& random_;
    units::UnitServices services_;
    float endMinutes_ = 10;  ///< the clock reading that ends the match: 10:01
    float endSeconds_ = 1;
    MatchMode mode_ = MatchMode::AgainstComputer;
    bool trapArmed_ = false;
    int64_t pass_ = -1;
};

template <class Rule>
inline void Match::Guarded(Rule&& rule) {
    if (!trapArmed_) {
        rule();  // before the first flip a failure ends the game
        return;
    }
    try {
        rule();
    } catch (const std::exception&) {
        // From the first flip on a failing step is skipped and the match goes on.
    }
}

}  // namespace salvo
