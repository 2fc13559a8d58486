#include "tests/game/events/EventsTestScene.h"

#include <nlohmann/json.hpp>

namespace events_test {

using nlohmann::json;

namespace {
// Scenes ask for the type as EventsTest_HeliFly, while the component reports HeliFly, the name it
// is looked up by.
const bool kRegistered = [] {
    eng::ComponentRegistry::Register("EventsTest_HeliFly", [] { return std::unique_ptr<eng::Component>(new FakeHeliFly()); });
    return true;
}();
}  // namespace

std::string PathJson(const std::string& name, float x, float z0, float z1) {
    return json{{"name", name},
                {"children",
                 {{{"name", "P0"}, {"transform", {{"position", {x, 0, z0}}}}},
                  {{"name", "P1"}, {"transform", {{"position", {x, 0, z1}}}}}}}}
        .dump();
}

std::string WalkerJson(const std::string& name, const std::string& rootTag, const std::string& bodyTag,
                       const std::string& path) {
    // The centre at 0.9 is half the height of 1.8, so the capsule stands on the root's level.
    json body = {{"name", "Body"},
                 {"tag", bodyTag},
                 {"transform", {{"position", {0, 0.9, 0}}}},
                 {"components", {{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}}}}};
    return json{{"name", name},
                {"tag", rootTag},
                {"components",
                 {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                  {{"type", "SplineFollower"}, {"path", path}, {"baseSpeed", 3.0}, {"speed", 1.0}}}},
                {"children", {body}}}
        .dump();
}

std::string EndZoneJson(float z) {
    return json{{"instance", "templates/EndZone.json"}, {"name", "EndZone"}, {"transform", {{"position", {0, 0, z}}}}}.dump();
}

void EventsFixture::SetUp() {
    // Must come first: its own binding of the flag would otherwise replace the one made below.
    MissionFixture::SetUp();
    // The mission fixture binds the run flags to its own storage; the end zone writes its static.
    mission::BindRunFlag(MissionLiterals::TargetEscapedFlag, &CheckEnd::touchbody);
}

}  // namespace events_test
