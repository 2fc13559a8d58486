/*
 * Builds the kill camera scene as JSON text from the few settings a test varies, and registers,
 * during static initialisation and so before a test body loads a scene, the flight component that
 * the text names.
 */
#include "tests/game/actioncam/ActionCamTestScene.h"

namespace actioncam_test {
namespace {

const bool kRegistered = [] {
    // This name must match the type string on the scene's Bullet, although the object itself
    // answers "AS_Bullet" from TypeName().
    eng::ComponentRegistry::Register("ActionCamTest_Flight", [] { return std::unique_ptr<eng::Component>(new FakeFlight()); });
    return true;
}();

}  // namespace

std::string KillCamSceneJson(const KillCamScene& s) {
    // The fragment brings its own leading comma, so leaving it out still gives valid JSON.
    const std::string enemy = s.enemySet ? R"(, "enemy": "Target")" : "";
    std::string json = R"({ "name": "KillCamTest", "objects": [
    { "name": "View", "tag": "MainCamera", "components": [ { "type": "Camera" }, { "type": "AudioListener" } ] },
    { "name": "Weapon", "components": [ { "type": "Camera", "depth": 1 } ] },
    { "name": "Spare", "components": [ { "type": "Camera", "enabled": false }, { "type": "AudioListener", "enabled": false } ] },
    { "name": "Target", "transform": { "position": [0, 0, )" + std::to_string(s.targetDistance) + R"(] } },
    { "name": "Bullet", "tag": "Bullet", "components": [ { "type": "ActionCamTest_Flight", "enabled": false } ],
      "children": [
        { "name": "Camera", "tag": "myActionCam", "transform": { "position": [0, 0.12, -0.8] },
          "components": [ { "type": "Camera", "depth": 2 }, { "type": "AudioListener" },
                          { "type": "myActionCam")" + enemy + R"( },
                          { "type": "Animation", "clips": ["clips/camera/actionCamAnim.json"],
                            "clip": "clips/camera/actionCamAnim.json" },
                          { "type": "smoothlookAtCS", "target": "Bullet" } ] } ] })";
    // An empty body must add no comma, since JSON allows none before the closing bracket.
    if (!s.extraObjects.empty()) json += ",\n" + s.extraObjects;
    return json + "\n] }";
}

}  // namespace actioncam_test
