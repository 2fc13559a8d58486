/*
 * Builds a complete gameplay scene as JSON text and loads it, so that a test can describe a
 * mission with a few parameters. Mission rows become records inside the manager's component, the
 * manager's references name objects by path, and the HUD built next to it supplies those paths.
 * Extra targets and changed manager fields are merged in before the text goes to the scene loader.
 * The fixture also points the shared run flags at its own members for the length of a test and
 * puts the earlier bindings back afterwards.
 */
#include "tests/game/mission/MissionTestScene.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/PlayerPrefs.h"

namespace mission_test {

using nlohmann::json;

namespace {

// The lambda runs during static initialization, before a test can load a scene, so the loader
// already knows both names. The constant exists just to trigger it.
const bool kRegistered = [] {
    eng::ComponentRegistry::Register("MissionTest_Hit_Body", [] { return std::unique_ptr<eng::Component>(new FakeHitBody()); });
    eng::ComponentRegistry::Register("MissionTest_AIshooting", [] { return std::unique_ptr<eng::Component>(new FakeShooter()); });
    return true;
}();

json Text(const std::string& name, const std::string& text = "") {
    return {{"name", name}, {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", text}}})}};
}

// Panels start hidden unless asked otherwise, so a test that finds one active knows that the
// manager showed it. A visible child of a hidden panel still counts as inactive for Active, which
// looks at the whole hierarchy.
json Panel(const std::string& name, json children, bool active = false) {
    return {{"name", name}, {"active", active}, {"components", json::array({{{"type", "RectTransform"}}})}, {"children", children}};
}

}  // namespace

// The lists and the description are written even when empty.
std::string MissionJson(const MissionRow& m) {
    json j = {{"timerInt", m.timerInt},        {"TotalNoOfEnemyKill", m.kills}, {"TimeBonusMin", m.bonusMin},
              {"TimeBonusMax", m.bonusMax},    {"missionBonus", m.missionBonus}, {"totalEnemy", m.totalEnemy},
              {"gameObjectsToEnable", m.toEnable}, {"gameObjectsToDisable", m.toDisable},
              {"lvlDescription", m.description}};
    // An empty picture or player position is left out altogether, so the manager meets a missing
    // field and not a reference to an object with an empty name.
    if (!m.picture.empty()) j["lvlImg"] = m.picture;
    if (!m.playerPosition.empty()) j["playerPosition"] = m.playerPosition;
    return j.dump();
}

std::vector<MissionRow> Table(int count, const std::map<int, MissionRow>& custom) {
    std::vector<MissionRow> t(static_cast<size_t>(count));
    // at() throws for an index outside the table. Table(3, {{5, m}}) therefore stops the test
    // instead of quietly running a default mission.
    for (auto& [i, m] : custom) t.at(static_cast<size_t>(i)) = m;
    return t;
}

std::string TargetJson(const std::string& name, bool walker, bool shooter, const std::string& tag) {
    json comps = json::array({{{"type", "MissionTest_Hit_Body"}}});
    if (walker) {
        comps.push_back({{"type", "Animator"}});
        comps.push_back({{"type", "SplineFollower"}, {"enabled", false}});
        comps.push_back({{"type", "MovementAnimator"}, {"enabled", false}});
    }
    if (shooter) comps.push_back({{"type", "MissionTest_AIshooting"}, {"enabled", false}});
    return json{{"name", name}, {"tag", tag}, {"active", false}, {"components", comps}}.dump();
}

// Missions keep the order of the table, so a row's position is the number stored under "Level".
// Both text arguments are parsed here, and malformed JSON throws before a scene is loaded.
std::string SceneJson(const std::vector<MissionRow>& table, const std::string& extraObjects,
                      const std::string& managerFields) {
    json missions = json::array();
    for (const MissionRow& m : table) missions.push_back(json::parse(MissionJson(m)));
    // The paths must match the names given to the HUD objects further down; renaming one means
    // changing both. The description and the objective share the "Desc" text, and "adSource"
    // points back at the manager's own object, which carries an AudioSource for it.
    json mgr = {{"type", "GamePlayManager"},
                {"LevelDetail", missions},
                {"playerGo", "Player"},
                {"gamePlayGO", "HUD/GamePlay"},
                {"gameplayPanel", "HUD/GameplayPanel"},
                {"fireZoomCanvas", "HUD/GamePlay/FireZoom"},
                {"pausedPanel", "HUD/Paused"},
                {"missionfailedPanel", "HUD/Failed"},
                {"missioncompletePanel", "HUD/Complete"},
                {"NextBtn", "HUD/Complete/Next"},
                {"ScoreValue", "HUD/Complete/Score"},
                {"TryOurMoreGameBtn", "HUD/Complete/MoreGames"},
                {"MoreLevelsText", "HUD/Complete/MoreLevels"},
                {"missionValuesInfoText",
                 {"HUD/Complete/V0", "HUD/Complete/V1", "HUD/Complete/V2", "HUD/Complete/V3", "HUD/Complete/V4"}},
                {"missionFailReasonText", "HUD/Failed/Reason"},
                {"timeText", "HUD/GameplayPanel/Time"},
                {"levelDetail", "HUD/GameplayPanel/Level"},
                {"lvlDescriptionText", "HUD/GameplayPanel/Desc"},
                {"lvlImgH", "HUD/GameplayPanel/Img"},
                {"missionObjective", "HUD/GameplayPanel/Desc"},
                {"gamePlayMusic", "Music"},
                {"adSource", "Manager"},
                {"MoreGamesLink", "https://example.com/more"},
                {"GameplayUTMLink", {"https://example.com/a", "https://example.com/b"}}};
    // Runs after the defaults, so a given field replaces the default as a whole, lists included,
    // and an unknown one is added. A null is kept as a value: {"gamePlayMusic": null} removes the
    // music reference.
    if (!managerFields.empty()) {
        const json fields = json::parse(managerFields);
        for (auto it = fields.begin(); it != fields.end(); ++it) mgr[it.key()] = *it;
    }

    json img = {{"name", "Img"}, {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}})}};
    // Next and Score start visible and the two "more" elements hidden, which is the layout for a
    // mission that is not the last. The manager has to change both pairs when the last one is
    // completed.
    json hud = {{"name", "HUD"},
                {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
                {"children",
                 // One-element lists are spelled json::array: clang reads {x} as a copy of x.
                 {Panel("GamePlay", json::array({Panel("FireZoom", json::array(), true)})),
                  Panel("GameplayPanel", {Text("Time"), Text("Level"), Text("Desc"), img}),
                  Panel("Paused", json::array()),
                  Panel("Failed", json::array({Text("Reason", "Mission Failed")})),
                  Panel("Complete", {Text("V0"), Text("V1"), Text("V2"), Text("V3"), Text("V4"), Panel("Next", json::array(), true),
                                     Panel("Score", json::array(), true), Panel("MoreGames", json::array()),
                                     Panel("MoreLevels", json::array())})}}};
    json objects = json::array();
    objects.push_back({{"name", "Manager"}, {"components", json::array({mgr, {{"type", "AudioSource"}, {"playOnAwake", false}}})}});
    objects.push_back({{"name", "Player"}, {"active", false}});
    objects.push_back({{"name", "Pos"}, {"transform", {{"position", {10, 25, -4}}, {"rotation", {0, 90, 0}}}}});
    objects.push_back({{"name", "Music"},
                       {"components", json::array({{{"type", "AudioSource"}, {"enabled", false}, {"loop", true}}})}});
    objects.push_back(hud);
    if (!extraObjects.empty()) {
        // The brackets turn a comma-separated list into an array: two targets joined by "," become
        // two scene objects. A trailing comma makes the parse throw.
        const json extra = json::parse("[" + extraObjects + "]");
        for (const json& o : extra) objects.push_back(o);
    }
    return json{{"name", "MissionTest"}, {"objects", objects}}.dump();
}

// Binding returns the pointer that was bound before, kept here for TearDown.
void MissionFixture::SetUp() {
    SceneFixture::SetUp();
    mPrevCivilian = mission::BindRunFlag(MissionLiterals::CivilianKilledFlag, &civilianKilled);
    mPrevEscaped = mission::BindRunFlag(MissionLiterals::TargetEscapedFlag, &targetEscaped);
}

// The base tear-down goes first, while the flags still point at live members. They must then be
// bound back, because these members disappear with the fixture and the bindings would be left
// dangling.
void MissionFixture::TearDown() {
    SceneFixture::TearDown();
    mission::BindRunFlag(MissionLiterals::CivilianKilledFlag, mPrevCivilian);
    mission::BindRunFlag(MissionLiterals::TargetEscapedFlag, mPrevEscaped);
}

void MissionFixture::LoadMission(const std::vector<MissionRow>& table, int level, const std::string& extraObjects,
                                 const std::string& managerFields) {
    // Saved before the load, because the scene's set-up runs inside it and picks the mission from
    // this value, an index counted from 0.
    eng::PlayerPrefs::SetInt("Level", level);
    LoadString(SceneJson(table, extraObjects, managerFields));
}

// Stops at the first frame at or past the target, so it can overshoot by part of a frame. Game
// time has to be running: at a time scale of 0 the target is never reached, and StepSeconds is the
// one to use.
void MissionFixture::StepGameSeconds(double seconds) {
    // The small allowance absorbs rounding in the summed frame times; without it, a sum a hair
    // below the target would cost one extra frame.
    const double until = eng::Time::time() + seconds - 1e-9;
    while (eng::Time::time() < until) Step();
}

}  // namespace mission_test
