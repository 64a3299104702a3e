/*
 * Runs a robot's life by joining its private body to its record in the match. The side
 * description's member pointers select which fields of the match are used, so one implementation
 * serves both sides. UpdateMove checks the leg's end, advances, captures bases and gives way; Burn
 * leads to riposi once the wreck is finished. TurnDir and the side-step point are shared between
 * robots, so one robot's pass can overwrite what another left there.
 */
#include "units/robot_unit.h"

#include "common/numeric.h"
#include "records/module1.h"
#include "units/capture.h"
#include "units/facing.h"
#include "units/legs.h"
#include "units/side_step.h"
#include "units/unit_life.h"
#include "units/wreck.h"

namespace salvo::units {

RobotArray& RobotUnit::Own() const {
    return Match().*side_.own;
}

void RobotUnit::Init(int16_t Index) {
    RobotRecord& r = Own()(Index);
    InitUnit(body_, r, r.Kind == 1 ? side_.twinGunFrame : side_.heavyGunFrame, side_.startFacing,
             Match().*side_.explosionSheet);
    // Comes after InitUnit, which resets the facing and sets the frame size that a turn made by
    // the errand depends on.
    StartErrand(Index, r);
}

// Engage finds the record through myIndex, which stays 0 until UpdateMove has run once.
void RobotUnit::UpdateAI() {
    Engage(body_, Own(), Match().*side_.foes, side_.arms, Match().TurnDir, services_);
}

void RobotUnit::UpdateMove(int16_t indice) {
    body_.myIndex = indice;
    // A leg begun earlier in this same tick has already stamped lastMoveTick, so its first advance
    // waits for a later tick.
    if (body_.lastMoveTick >= services_.Tick()) return;
    if (!body_.moving && !TicksWhileStill()) return;
    RobotRecord& r = Own()(body_.myIndex);
    CheckArrival(body_, r, Match().TurnDir, services_.Tick());
    if (TakesStep()) Step(r);
    // Stamped even when TakesStep declines, so the skipped time is not added to the next advance.
    body_.lastMoveTick = services_.Tick();
}

void RobotUnit::Step(RobotRecord& r) {
    Module1& m = Match();
    float& stepX = m.*side_.sideStepX;
    float& stepY = m.*side_.sideStepY;
    // About zero when CheckArrival has just started a leg, because that stamps lastMoveTick again.
    const float e = GetElapsedTime(body_, services_.Tick());
    // Whole pixels are compared, so (300.7, 120.2) counts as having reached (300.3, 120.9).
    // Resetting the point to -1 marks the detour as done.
    if (Int(body_.posX) == Int(stepX) && Int(body_.posY) == Int(stepY)) {
        SteerTo(body_, m.TurnDir, r.OrderX, r.OrderY, services_.Tick());
        stepX = stepY = -1;
    } else if (!BlockedAhead(e)) {
        body_.posX = body_.posX + e * body_.velX;
        body_.posY = body_.posY + e * body_.velY;
    }
    Attack(r);
    CaptureBases(m.Bases, body_.posX, body_.posY, side_.owner);
    const SideStepRule rule{side_.ownSideBox, side_.sideSteps,
                            side_.cellsBlock ? &m.MapGrid : nullptr};
    // Passing the same e sizes the step back by the time the advance above used.
    AvoidOwnSide(body_, Own(), rule, {stepX, stepY}, m.TurnDir, services_.random, e,
                 services_.Tick());
}

void RobotUnit::Burn(int16_t Index) {
    if (BurnWreck(body_, Own()(Index), Match().*side_.explosionSheet)) riposi(Index);
}

void RobotUnit::riposi(int16_t ind) {
    RobotArray& side = Own();
    RobotRecord& r = side(ind);
    body_.posX = body_.posY = side_.spawnStart;
    // The overlap test reads the records, not the body, so each candidate point is copied there
    // before testing.
    r.X = body_.posX;
    r.Y = body_.posY;
    // The search walks away from the corner while the point overlaps another robot of the
    // side; each effective step moves 100 pixels along x, so it ends past the side's six.
    if (SpawnOverlapsAny(side, ind, side_.spawnBox)) {
        for (;;) {
            SpawnSearchStep(body_, side_.spawnDirection);
            r.X = body_.posX;
            r.Y = body_.posY;
            if (!SpawnOverlapsAny(side, ind, side_.spawnBox)) break;
            // Flipped only after a failed point and not reset on success, so the next respawn
            // continues the pattern from here.
            body_.spawnToggleA = !body_.spawnToggleA;
        }
    }
    r.Damage = 0;
    r.Alive = true;
    NewErrand(r);
}

void RobotUnit::Place(int16_t Index) {
    Module1& m = Match();
    PlaceRobot(body_, Own()(Index), m.*side_.drawX, m.*side_.drawY);
}

void RobotUnit::Getdir(float orgx, float orgy, float tarx, float tary) {
    Match().TurnDir = FacingTowards(orgx, orgy, tarx, tary);
}

void RobotUnit::UpdateAnimation() {
    // The units:: qualifier is needed because the member's own name hides the free function.
    units::UpdateAnimation(body_, services_.Tick());
}
void RobotUnit::Turn(int16_t Side) {
    units::Turn(body_, Side);
}
void RobotUnit::SetDestination(int16_t x, int16_t y) {
    units::SetDestination(body_, x, y, services_.Tick());
}
void RobotUnit::GetDistance(float x, float y) {
    units::GetDistance(body_, x, y);
}
void RobotUnit::SetPosition(int16_t x, int16_t y) {
    units::SetPosition(body_, x, y);
}
void RobotUnit::GetDestination(float& xOut, float& yOut) const {
    xOut = body_.destX;
    yOut = body_.destY;
}
void RobotUnit::GetPosition(float& xOut, float& yOut) const {
    xOut = body_.posX;
    yOut = body_.posY;
}
int16_t RobotUnit::GetTurn() const {
    return units::GetTurn(body_);
}
void RobotUnit::StopMovement() {
    units::StopMovement(body_);
}

}  // namespace salvo::units
