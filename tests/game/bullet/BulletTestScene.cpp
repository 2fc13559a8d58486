/*
 * Builds the scenes that the bullet tests shoot in and fires bullets through them. The JSON
 * builders turn a few parameters into scene objects, and LoadBulletScene joins these with a
 * mission manager, a bullet template and a rifle, loads the result and runs one frame. Fire then
 * writes the aim point into the scene's one Gun and instantiates a bullet, which reads that point
 * when it starts, so a scene must be loaded first. Hits on recording receivers go to one static
 * log that lasts across scenes until the next LoadBulletScene clears it.
 */
#include "tests/game/bullet/BulletTestScene.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/PlayerPrefs.h"
#include "tests/game/mission/MissionTestScene.h"

namespace bullet_test {

using nlohmann::json;

namespace {

// The initializer is run for its side effect, before any test loads a scene. Scene JSON must use
// the names registered here: FakeBiker is created as "BulletTest_testIK" although its TypeName is
// "testIK".
const bool kRegistered = [] {
    eng::ComponentRegistry::Register("BulletTest_Recorder",
                                     [] { return std::unique_ptr<eng::Component>(new RecordingReceiver()); });
    eng::ComponentRegistry::Register("BulletTest_testIK", [] { return std::unique_ptr<eng::Component>(new FakeBiker()); });
    return true;
}();

json Vec(eng::Vector3 v) { return json::array({v.x, v.y, v.z}); }

// Callers pass the inside of a JSON object without its braces. Empty text gives an empty object,
// and malformed text makes json::parse throw, which fails the test at once.
json Fields(const std::string& body) { return body.empty() ? json::object() : json::parse("{" + body + "}"); }

}  // namespace

std::vector<std::string>& RecordingReceiver::Log() {
    static std::vector<std::string> log;
    return log;
}

void RecordingReceiver::OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) {
    // The name is logged before the base dispatches the hit, so the log shows the order of arrival
    // whatever the dispatch does.
    Log().push_back(gameObject().name());
    AS_BulletHiter::OnHit(hit, bullet);
}

std::string BoxJson(const std::string& name, const std::string& tag, eng::Vector3 position, eng::Vector3 size,
                    const std::string& receiver, const std::string& receiverFields) {
    // json::array is spelled out because a braced list whose entries are pairs starting with a
    // string would otherwise become an object.
    json comps = json::array({{{"type", "BoxCollider"}, {"size", Vec(size)}}});
    if (!receiver.empty()) {
        json r = Fields(receiverFields);
        // The type is set after the caller's fields, so a "type" among those cannot replace the
        // receiver that was asked for.
        r["type"] = receiver;
        comps.push_back(r);
    }
    return json{{"name", name}, {"tag", tag}, {"transform", {{"position", Vec(position)}}}, {"components", comps}}.dump();
}

std::string FigureJson(const std::string& name, eng::Vector3 position, const std::string& headTag,
                       const std::string& bodyTag, const std::string& rootTag, const std::string& hitBodyFields,
                       const std::string& extra, const std::string& bodyReceiverFields) {
    json hitBody = Fields(hitBodyFields);
    hitBody["type"] = "Hit_Body";
    // The figure's own name is only a default; a test can point either reference elsewhere through
    // hitBodyFields.
    if (!hitBody.contains("EnemyAnim")) hitBody["EnemyAnim"] = name;
    if (!hitBody.contains("splineAnim")) hitBody["splineAnim"] = name;
    json comps = json::array({hitBody, {{"type", "Animator"}}, {{"type", "SplineFollower"}, {"enabled", false}}});
    if (!extra.empty())
        for (const json& c : json::parse("[" + extra + "]")) comps.push_back(c);
    json body = Fields(bodyReceiverFields);
    body["type"] = "Hit_Normal";
    // Head and body share a height but not a depth: the sphere ends 0.3 behind the root and the
    // box begins at 1.0. A shot along z meets both, one along x can meet just one.
    json children = json::array(
        {{{"name", "Bip001"}},
         {{"name", "Head"},
          {"tag", headTag},
          {"transform", {{"position", {0, 2, 0}}}},
          {"components", json::array({{{"type", "SphereCollider"}, {"radius", 0.3}}, {{"type", "Hit_Head"}, {"hitScript", name}}})}},
         {{"name", "Body"},
          {"tag", bodyTag},
          {"transform", {{"position", {0, 2, 1.5}}}},
          {"components", json::array({{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}, body})}}});
    return json{{"name", name}, {"tag", rootTag}, {"transform", {{"position", Vec(position)}}}, {"components", comps},
                {"children", children}}
        .dump();
}

void BulletFixture::TearDown() {
    // The scene is left while the engine still runs, before the base takes the fixture down.
    LeaveScene();
    SceneFixture::TearDown();
}

void BulletFixture::LoadBulletScene(const std::string& objects, int level, const std::string& bulletFields,
                                    const std::string& managerFields) {
    RecordingReceiver::Log().clear();
    mission_test::MissionRow row;
    // Five kills keep the mission open while a test shoots one or two figures.
    row.kills = 5;
    std::vector<mission_test::MissionRow> table(4, row);

    json bullet = Fields(bulletFields);
    bullet["type"] = "AS_Bullet";
    // The inactive parent keeps the template from flying off by itself; Fire makes its copies from
    // it.
    const json templates = {
        {"name", "Templates"},
        {"active", false},
        {"children", json::array({{{"name", "Bullet"},
                                   {"tag", "Bullet"},
                                   {"layer", 2},
                                   {"components", json::array({bullet, {{"type", "Rigidbody"}, {"useGravity", false}}})}}})}};
    const json rifle = {{"name", "Rifle"}, {"tag", "gun"}, {"components", json::array({{{"type", "Gun"}, {"enabled", false}}})}};
    std::string extra = templates.dump() + ",\n" + rifle.dump();
    if (!objects.empty()) extra += ",\n" + objects;

    // The level must be stored before the scene loads, because the manager picks it up as it
    // starts.
    eng::PlayerPrefs::SetInt("Level", level);
    LoadString(mission_test::SceneJson(table, extra, managerFields), "bullet_test.json");
    Step();
}

AS_Bullet* BulletFixture::Fire(eng::Vector3 from, eng::Vector3 aim, eng::Vector3 facing, const std::string& prefab) {
    // All bullets share this aim point. Reset removes what an earlier shot left, and a second Fire
    // before the first bullet has started would change the first one's aim too.
    TheGun().hit1.Reset();
    TheGun().hit1.point = aim;
    eng::Prefab p;
    if (prefab.empty()) p.object = Find("Templates/Bullet");
    else p.path = prefab;
    eng::GameObject* copy = eng::Instantiate(p, from, eng::math::LookRotation(facing));
    return copy ? copy->GetComponent<AS_Bullet>() : nullptr;
}

bool BulletFixture::FlyOut(const eng::Ref<AS_Bullet>& bullet, double seconds) {
    // The caller's Ref is polled after the frames, so the wait ends early when the bullet goes;
    // running out of time gives false.
    return StepUntil([&] { return bullet.Get() == nullptr; }, seconds);
}

int BulletFixture::CountRoots(const std::string& name) {
    int n = 0;
    // Objects marked for destruction can still be listed among the roots, so they are left out of
    // the count.
    for (eng::GameObject* g : engine().activeScene().roots())
        if (g->name() == name && !g->IsDestroyPending()) ++n;
    return n;
}

}  // namespace bullet_test
