#include "tests/game/weapon/WeaponTestScene.h"

#include "engine/runtime/PlayerPrefs.h"
#include "game/core/SavedKeys.h"
#include "game/weapon/WeaponLiterals.h"

namespace weapon_test {
namespace {

// The lambda runs when this constant is initialised; the registrations are its purpose and the
// bool only gives them a place to run.
const bool kRegistered = [] {
    eng::ComponentRegistry::Register("WeaponTest_Hit_Body", [] { return std::unique_ptr<eng::Component>(new FakeHitBody()); });
    eng::ComponentRegistry::Register("WeaponTest_myActionCam",
                                     [] { return std::unique_ptr<eng::Component>(new FakeActionCam()); });
    eng::ComponentRegistry::Register("WeaponTest_AS_ActionCamera",
                                     [] { return std::unique_ptr<eng::Component>(new FakeActionCamera()); });
    return true;
}();

// The hit counter sits on the root while the colliders, with their own tags, sit on the two
// children. Arguments are pasted in unescaped, so they must not contain quotes or backslashes.
std::string Figure(const std::string& name, const std::string& rootTag, float x, int totalHit,
                   const std::string& headTag, const std::string& bodyTag) {
    return R"({ "name": ")" + name + R"(", "tag": ")" + rootTag + R"(", "transform": { "position": [)" +
           std::to_string(x) + R"(, 0, 30] },
      "components": [ { "type": "WeaponTest_Hit_Body", "totalHit": )" + std::to_string(totalHit) + R"( },
                      { "type": "Animator" }, { "type": "SplineFollower", "enabled": false } ],
      "children": [
        { "name": "Head", "tag": ")" + headTag + R"(", "transform": { "position": [0, 2.2, 0] },
          "components": [ { "type": "SphereCollider", "radius": 0.5 } ] },
        { "name": "Body", "tag": ")" + bodyTag + R"(", "transform": { "position": [0, 1.0, 0] },
          "components": [ { "type": "BoxCollider", "size": [0.8, 1.2, 0.5] } ] } ] })";
}

}  // namespace

std::string SceneJson(const SceneOptions& o) {
    std::string overrides;
    // Each rifle in the rig gets the test bullets, so whichever one is selected fires them.
    for (size_t i = 0; i < WeaponLiterals::RifleNames.size(); ++i) {
        std::string fields = R"("Bullets1": "TestBullets/Normal")";
        // The field is written as null rather than left out, so the override names it in both
        // cases.
        fields += o.cinematicTemplate ? R"(, "Bullets2": "TestBullets/Cinematic")" : R"(, "Bullets2": null)";
        // The caller's fields follow the bullet fields after a comma, so they are bare members
        // without braces or a leading comma.
        if (i == 0 && !o.rifleFields.empty()) fields += ", " + o.rifleFields;
        if (!overrides.empty()) overrides += ",\n";
        overrides += R"(        { "path": ")" + std::string(WeaponLiterals::RifleNames[i]) +
                     R"(", "component": "Gun", "fields": { )" + fields + " } }";
    }
    // The leading comma relies on the loop above having written at least one override.
    if (!o.controllerFields.empty())
        overrides += ",\n        { \"component\": \"FPSController\", \"fields\": { " + o.controllerFields + " } }";
    std::string guns;
    // The list keeps the order of RifleNames, which is also the order that Rifle(index) uses.
    for (const char* n : WeaponLiterals::RifleNames) guns += std::string(guns.empty() ? "" : ", ") + "\"Player/" + n + "\"";
    return R"({ "name": "WeaponTest", "objects": [
    { "name": "Objective" },
    { "name": "Manager", "components": [ { "type": "GamePlayManager", "playerGo": "Player", "missionObjective": "Objective",
        "gun": [)" + guns + R"(],
        "LevelDetail": [ { "timerInt": 600, "TotalNoOfEnemyKill": )" + std::to_string(o.kills) + R"( } ] } ] },
    { "name": "TestBullets", "active": false, "children": [
        { "name": "Normal", "tag": "Bullet", "layer": 2 },
        { "name": "Cinematic", "tag": "Bullet", "layer": 2 } ] },
    { "instance": "templates/PlayerRig.json", "name": "Player", "overrides": [
)" + overrides + R"(
      ] },
    { "name": "Backstop", "tag": "Ground", "transform": { "position": [0, 0, 60] },
      "components": [ { "type": "BoxCollider", "size": [400, 400, 1] } ] },
    )" + Figure("Target", "Untagged", 0, 0, "EnemyHead", "Enemy") + ",\n    " +
           Figure("Wounded", "Untagged", -10, 1, "Untagged", "Enemy") + ",\n    " +
           Figure("Civilian", "Civilian", 10, 0, "EnemyHead", "Untagged") + R"(,
    { "name": "Crate", "transform": { "position": [20, 1.5, 30] },
      "components": [ { "type": "BoxCollider", "size": [3, 3, 3] } ] })" +
           (o.extraObjects.empty() ? "" : ",\n    " + o.extraObjects) + R"(
  ] })";
}

// The size goes in first because the base SetUp builds the host from these options.
void WeaponFixture::SetUp() {
    options.width = 1920;
    options.height = 1080;
    SceneFixture::SetUp();
}

// The scene has to be left while the host still exists; the base TearDown destroys it.
void WeaponFixture::TearDown() {
    LeaveScene();
    SceneFixture::TearDown();
}

void WeaponFixture::LoadScene(const SceneOptions& o) {
    LoadString(SceneJson(o), "weapon_test.json");
    Step();
}

void WeaponFixture::StartMission() {
    Manager().GamePlayActive();
    // Past the first fire-rate window of the game clock (the game itself starts after its fade).
    StepSeconds(0.5);
}

// The lookup result is dereferenced unchecked, so a scene must be loaded and the index must lie
// within RifleNames.
Gun& WeaponFixture::Rifle(int index) {
    return *Get<Gun>(std::string("Player/") + WeaponLiterals::RifleNames[static_cast<size_t>(index)]);
}

void WeaponFixture::Face(const std::string& objectPath) {
    eng::GameObject* g = Find(objectPath);
    ASSERT_NE(g, nullptr) << objectPath;
    const eng::Collider* c = g->GetComponent<eng::Collider>();
    // An object without a collider, such as the root of "Target", is aimed at by its position, (0,
    // 0, 30); "Target/Head" is aimed at by its collider's centre.
    const eng::Vector3 point = c ? c->bounds().center() : g->transform().position();
    EXPECT_LT(View().FaceTowards(point), 0.05f) << objectPath;
}

bool WeaponFixture::WaitReady(double maxSeconds) {
    return StepUntil(
        [&] {
            // The current rifle is fetched again on each check, so a switch during the wait is
            // followed; no rifle counts as not ready.
            Gun* g = Holder().Current();
            return g && g->gunState == 0 && g->AmmoIn >= 1;
        },
        maxSeconds);
}

int WeaponFixture::CountCopies(const std::string& name) {
    int n = 0;
    engine().activeScene().ForEach([&](eng::GameObject* g) {
        // Only objects without a parent count, which leaves out the templates themselves: they
        // carry the same names but sit under "TestBullets".
        if (g->name() == name && !g->IsDestroyPending() && !g->parent()) ++n;
    });
    return n;
}

}  // namespace weapon_test
