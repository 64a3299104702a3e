/*
 * Turns the state of a match, and of the window around it, into JSON whose compact dump the digest
 * functions hash. DescribeMatch gathers the clock, scores, bases and both sides' robots;
 * DescribeState starts from that object and adds the view fields. Objects here keep their keys
 * sorted, so the order of the fields below doesn't affect the dump, but adding, renaming or
 * retyping one changes every digest, and recordings made before would no longer match.
 */
#include "replay/state_json.h"

#include "shell/form1.h"

namespace salvo::headless {

namespace {

/// The object's fields of one robot; null before the robots exist.
template <class Unit>
void DescribeUnit(nlohmann::json& robot, const std::unique_ptr<Unit>& unit) {
    // The keys then keep the nulls DescribeRobots gave them, so a robot has the same set of fields
    // either way.
    if (!unit) return;
    const units::RobotBody& b = unit->Body();
    robot["posX"] = b.posX;
    robot["posY"] = b.posY;
    robot["moving"] = b.moving;
    robot["facing"] = unit->GetTurn();
}

template <class Units>
nlohmann::json DescribeRobots(const RobotArray& robots, const Units& objects) {
    nlohmann::json list = nlohmann::json::array();
    // Both bounds count: six entries, 0 to 5, with record and object paired by the same index.
    for (int i = 0; i <= 5; ++i) {
        const RobotRecord& r = robots(i);
        nlohmann::json robot = {
            {"X", r.X},
            {"Y", r.Y},
            {"Alive", r.Alive},
            {"Kind", r.Kind},
            {"Damage", r.Damage},
            {"OrderX", r.OrderX},
            {"OrderY", r.OrderY},
            {"SavedOrderX", r.SavedOrderX},
            {"SavedOrderY", r.SavedOrderY},
            {"posX", nullptr},
            {"posY", nullptr},
            {"moving", nullptr},
            {"facing", nullptr},
            {"salvoes", r.Bullets.size()},
        };
        DescribeUnit(robot, objects(i));
        list.push_back(std::move(robot));
    }
    return list;
}

nlohmann::json DescribeBases(const Module1& m) {
    // Starting from an array makes an empty list dump as [] rather than null.
    nlohmann::json bases = nlohmann::json::array();
    for (const world::BaseRecord& b : m.Bases)
        bases.push_back({{"X", b.X}, {"Y", b.Y}, {"Owner", b.Owner}});
    return bases;
}

}  // namespace

nlohmann::json DescribeMatch(const Match& match) {
    const MatchState& s = match.State();
    const Module1& m = s.module;
    return {
        {"pass", match.Pass()},
        {"standing", match.Standing()},
        {"clockMinutes", s.clockMinutes},
        {"clockSeconds", s.clockSeconds},
        {"PlayerScore", m.PlayerScore},
        {"EnemyScore", m.EnemyScore},
        {"PlayerLeads", m.PlayerLeads},
        {"playerKills", s.playerKills},
        {"playerLosses", s.playerLosses},
        {"enemyKills", s.enemyKills},
        {"enemyLosses", s.enemyLosses},
        {"EnemyTargetBase", m.EnemyTargetBase},
        {"Bases", DescribeBases(m)},
        {"PlayerRobots", DescribeRobots(m.PlayerRobots, s.squads.PlayerUnits)},
        {"EnemyRobots", DescribeRobots(m.EnemyRobots, s.squads.EnemyUnits)},
    };
}

nlohmann::json DescribeState(const Form1& form) {
    // The match's fields but whether it stands (the digest adds that itself, with the loop),
    // then the window's player's view of it.
    nlohmann::json state = DescribeMatch(form.match);
    state.erase("standing");
    const input::Controls& c = form.controls;
    // Element 0 is left out, so {0, 2, 5} gives [2, 5]; the empty test keeps begin() + 1 from
    // passing the end.
    const std::vector<int16_t> selected =
        c.selection.empty() ? std::vector<int16_t>{}
                            : std::vector<int16_t>(c.selection.begin() + 1, c.selection.end());
    // A key already in the match's object would be overwritten here, so new names must differ from
    // those.
    state.update({
        {"ScrollX", form.camera.ScrollX},
        {"ScrollY", form.camera.ScrollY},
        {"running", form.loop.running},
        {"mouseX", c.mouseX},
        {"mouseY", c.mouseY},
        {"SelectedUnit", c.SelectedUnit},
        {"groupSelected", c.groupSelected},
        {"selection", selected},
        {"messageText", form.message.messageText},
        {"messageVisible", form.message.messageVisible},
    });
    return state;
}

}  // namespace salvo::headless
