/*
 * Builds a JSON snapshot of the game from the form and its module, changing neither. DescribeState
 * gathers the single values, the bases and the selection, and calls DescribeRobots for each side.
 * StateDigest hashes the text of the result, so adding, renaming or dropping a key changes the
 * digests. The order of the keys here does not, as nlohmann::json sorts them.
 */
#include "headless/state_json.h"

#include "shell/form1.h"

namespace salvo::headless {

namespace {

// Lists the robots in array order, dead ones included, so a place in the list is the robot's
// index. Of the bullets only their number is kept, under "salvoes".
nlohmann::json DescribeRobots(const units::RobotArray& robots) {
    // Made an array explicitly, so that no robots would give [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const units::RobotRecord& r : robots) {
        list.push_back({
            {"X", r.X},
            {"Y", r.Y},
            {"Alive", r.Alive},
            {"Kind", r.Kind},
            {"Damage", r.Damage},
            {"OrderX", r.OrderX},
            {"OrderY", r.OrderY},
            {"SavedOrderX", r.SavedOrderX},
            {"SavedOrderY", r.SavedOrderY},
            // The robot objects (position, motion, facing) join when the units exist.
            {"posX", nullptr},
            {"posY", nullptr},
            {"moving", nullptr},
            {"facing", nullptr},
            {"salvoes", r.Bullets.size()},
        });
    }
    return list;
}

}  // namespace

nlohmann::json DescribeState(const Form1& form) {
    const Module1& m = form.module;
    nlohmann::json bases = nlohmann::json::array();
    for (const world::BaseRecord& b : m.Bases)
        bases.push_back({{"X", b.X}, {"Y", b.Y}, {"Owner", b.Owner}});
    // The first element is left out: a selection of 0, 2, 4 is written as [2, 4]. The test for
    // empty is needed because begin() + 1 would otherwise run past the end.
    const std::vector<int16_t> selected =
        form.selection.empty()
            ? std::vector<int16_t>{}
            : std::vector<int16_t>(form.selection.begin() + 1, form.selection.end());
    return {
        {"pass", form.PassNumber()},
        {"clockMinutes", form.clockMinutes},
        {"clockSeconds", form.clockSeconds},
        {"ScrollX", m.ScrollX},
        {"ScrollY", m.ScrollY},
        {"PlayerScore", m.PlayerScore},
        {"EnemyScore", m.EnemyScore},
        {"PlayerLeads", m.PlayerLeads},
        {"playerKills", form.playerKills},
        {"playerLosses", form.playerLosses},
        {"enemyKills", form.enemyKills},
        {"enemyLosses", form.enemyLosses},
        {"running", form.running},
        {"mouseX", form.mouseX},
        {"mouseY", form.mouseY},
        {"SelectedUnit", m.SelectedUnit},
        {"groupSelected", form.groupSelected},
        {"selection", selected},
        {"messageText", form.messageText},
        {"messageVisible", form.messageVisible},
        {"EnemyTargetBase", m.EnemyTargetBase},
        {"Bases", bases},
        {"PlayerRobots", DescribeRobots(m.PlayerRobots)},
        {"EnemyRobots", DescribeRobots(m.EnemyRobots)},
    };
}

}  // namespace salvo::headless
