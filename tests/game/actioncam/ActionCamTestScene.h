#pragma once
// Scenes for the kill camera and scene action camera tests: a player view with its listener, a
// weapon camera, a switched-off camera, a target down the z axis and a cinematic bullet at the
// origin carrying the kill camera as its child "Bullet/Camera" (the components of the shipped
// template's camera). The bullet's flight is a stand-in that reports the type name "AS_Bullet" and
// moves its object along its forward at the bullet's speed once enabled.
#include <string>

#include "engine/runtime/Runtime.h"
#include "tests/support/SceneFixture.h"

namespace actioncam_test {

class FakeFlight : public eng::Behaviour {
public:
    const char* TypeName() const override { return "AS_Bullet"; }
    float speed = 1500.0f;  ///< units per s of game time, the rifle bullet's launch speed
    void Describe(eng::Schema& s) override { s.Field("speed", speed); }
    void Update() override {
        transform().Translate(transform().forward() * (speed * eng::Time::deltaTime()), eng::ESpace::World);
    }
};

struct KillCamScene {
    float targetDistance = 80.0f;  ///< target's z; the bullet starts at the origin facing +z
    bool enemySet = true;          ///< the rifle has written `enemy`
    std::string extraObjects;      ///< more objects, JSON list body
};

std::string KillCamSceneJson(const KillCamScene& s);

/// The scene fixture, ending every test on an empty scene: a scene switch takes the cameras out
/// of the renderer's list of live cameras, which tearing the engine down does not do.
class ActionCamFixture : public longshot::test::SceneFixture {
public:
    void TearDown() override {
        LoadString(R"({ "name": "Empty", "objects": [] })", "empty.json");
        SceneFixture::TearDown();
    }
};

class KillCamFixture : public ActionCamFixture {
protected:
    void LoadKillCam(const KillCamScene& s = {}) { LoadString(KillCamSceneJson(s), "killcam.json"); }
    eng::GameObject* CamObject() { return Find("Bullet/Camera") ? Find("Bullet/Camera") : Find("Camera"); }
    /// Steps single frames until `pred` holds; false after `maxSeconds` of real time.
    bool StepUntilFrame(const std::function<bool()>& pred, double maxSeconds = 30.0) { return StepUntil(pred, maxSeconds); }
};

}  // namespace actioncam_test
