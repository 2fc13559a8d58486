#pragma once
// A small gameplay scene for the rifle, view and touch-control tests: the real player rig
// (templates/PlayerRig.json) with its rifles firing inert test bullets, a mission manager with a
// one-mission table, a backstop wall, and a few figures to shoot at:
//   "Target"    30 m straight ahead: head collider "Head" (tag EnemyHead), body "Body" (tag Enemy),
//               a Hit_Body stand-in with totalHit 0, an animator and a path follower
//   "Wounded"   the same at x -10 whose Hit_Body has totalHit 1 (only its body is tagged)
//   "Civilian"  root tagged Civilian at x +10 whose head collider is (wrongly) tagged EnemyHead
//   "Crate"     an untagged box at x +20
//   "Backstop"  a wall 60 m ahead, tagged Ground
// Stand-ins report the type names the rifles reach by name (Hit_Body, myActionCam,
// AS_ActionCamera) and are registered under test-only names.
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Runtime.h"
#include "game/mission/GamePlayManager.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/FPSInputController.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"
#include "game/weapon/zoomcontroller.h"
#include "tests/support/SceneFixture.h"

namespace eng {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace eng

namespace weapon_test {

class FakeHitBody : public eng::Behaviour {
public:
    const char* TypeName() const override { return "Hit_Body"; }
    int totalHit = 0;
    void Describe(eng::Schema& s) override { s.Field("totalHit", totalHit); }
};

class FakeActionCam : public eng::Behaviour {
public:
    const char* TypeName() const override { return "myActionCam"; }
    eng::Ref<eng::GameObject> enemy;
    void Describe(eng::Schema& s) override { s.Field("enemy", enemy); }
};

class FakeActionCamera : public eng::Behaviour {
public:
    const char* TypeName() const override { return "AS_ActionCamera"; }
    int PresetIndex = 0;
    std::vector<int> ActionPresets;
    void Describe(eng::Schema& s) override {
        s.Field("PresetIndex", PresetIndex);
        s.Field("ActionPresets", ActionPresets);
    }
};

struct SceneOptions {
    int kills = 2;                  ///< TotalNoOfEnemyKill of the one mission
    std::string rifleFields;        ///< extra Gun fields of AssaultRifle01 (JSON object body)
    std::string controllerFields;   ///< extra FPSController fields (JSON object body)
    std::string extraObjects;       ///< more scene objects (JSON list body)
    bool cinematicTemplate = true;  ///< the rifles have a cinematic bullet template
};

std::string SceneJson(const SceneOptions& o);

class WeaponFixture : public longshot::test::SceneFixture {
public:
    void SetUp() override;
    /// Leaves the scene cleanly first.
    void TearDown() override;

    /// Loads the scene; the rig starts in the first frame (rifle of "lastId" selected, the dial
    /// disables its Gun). No mission start yet.
    void LoadScene(const SceneOptions& o = {});
    /// The mission start: every rifle's Gun enabled (as the opening fade does), then half a second.
    void StartMission();
    /// Loads and starts the mission.
    void Play(const SceneOptions& o = {}) {
        LoadScene(o);
        StartMission();
    }

    Gun& Rifle(int index = 0);
    GunHanddle& Holder() { return *Get<GunHanddle>("Player"); }
    FPSController& View() { return *Get<FPSController>("Player"); }
    FPSInputController& Controls() { return *Get<FPSInputController>("Player"); }
    zoomcontroller& Dial() { return *Get<zoomcontroller>("Player"); }
    eng::Camera& ViewCamera() { return *Get<eng::Camera>("Player/Head/MainCamera"); }
    GamePlayManager& Manager() { return *Get<GamePlayManager>("Manager"); }

    /// Turns the view onto a point of the scene.
    void Face(const std::string& objectPath);
    /// Runs frames until the current rifle is ready (state 0 with a loaded chamber); false when
    /// that takes longer than `maxSeconds`.
    bool WaitReady(double maxSeconds = 5.0);
    /// The copies of the test bullet templates now in the scene.
    int CountCopies(const std::string& name);
};

}  // namespace weapon_test
