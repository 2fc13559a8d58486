#pragma once
// Scenes for the bullet and target tests: the mission manager with its HUD (from the mission test
// scenes, with a table of four missions that each need five kills), an object tagged "gun" whose
// (disabled) Gun holds the aim point the bullets read, an inactive live bullet template "Templates/
// Bullet" (AS_Bullet on a gravity-free body, tag "Bullet", layer 2), and the test's own objects.
//
// Builders return scene-object JSON for figures and props; Fire spawns a bullet the way the rifle
// does and the frames that follow fly it with the real physics.
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "game/bullet/AS_Bullet.h"
#include "game/bullet/AS_BulletHiter.h"
#include "game/mission/GamePlayManager.h"
#include "game/targets/Hit_Body.h"
#include "game/targets/Status.h"
#include "game/weapon/Gun.h"
#include "tests/support/SceneFixture.h"

namespace bullet_test {

/// A receiver that records the order in which hits reach it (by object name) and dispatches as
/// the base does, without removing the bullet.
class RecordingReceiver : public AS_BulletHiter {
public:
    const char* TypeName() const override { return "BulletTest_Recorder"; }
    static std::vector<std::string>& Log();
    void OnHit(const eng::RaycastHit& hit, AS_Bullet& bullet) override;
};

/// Stand-in for the biker's ragdoll logic: counts bikerDeath.
class FakeBiker : public eng::Behaviour {
public:
    const char* TypeName() const override { return "testIK"; }
    int deaths = 0;
    void Describe(eng::Schema& s) override { s.Method("bikerDeath", &FakeBiker::bikerDeath); }
    void bikerDeath() { ++deaths; }
};

/// A static box collider (optionally with a receiver component and its fields).
std::string BoxJson(const std::string& name, const std::string& tag, eng::Vector3 position, eng::Vector3 size,
                    const std::string& receiver = "", const std::string& receiverFields = "");

/// A figure root at `position` (tag `rootTag`) with a real Hit_Body ("EnemyAnim" its own animator,
/// `hitBodyFields` added), an animator, a path follower (disabled), a direct child "Bip001", a head
/// sphere "Head" at height 2 (tag `headTag`, Hit_Head reporting to the root) and a body box "Body"
/// 1.5 m behind the head along +z at the same height (tag `bodyTag`, Hit_Normal). `extra` adds
/// components to the root (JSON list body).
std::string FigureJson(const std::string& name, eng::Vector3 position, const std::string& headTag = "EnemyHead",
                       const std::string& bodyTag = "Enemy", const std::string& rootTag = "Untagged",
                       const std::string& hitBodyFields = "", const std::string& extra = "",
                       const std::string& bodyReceiverFields = "");

class BulletFixture : public longshot::test::SceneFixture {
public:
    /// Leaves the scene cleanly (the kill camera of the cinematic template included) first.
    void TearDown() override;
    /// Writes "Level" and loads the scene; then one frame, so the manager has started.
    /// `bulletFields` are extra AS_Bullet fields of the template (JSON object body).
    void LoadBulletScene(const std::string& objects, int level = 0, const std::string& bulletFields = "",
                         const std::string& managerFields = "");

    GamePlayManager& Manager() { return *Get<GamePlayManager>("Manager"); }
    Gun& TheGun() { return *Get<Gun>("Rifle"); }

    /// Spawns a bullet at `from` facing `facing` (the gun's spread direction) with the gun's aim
    /// point `aim` (zero: the aim ray missed). `prefab` empty: the scene's live template.
    AS_Bullet* Fire(eng::Vector3 from, eng::Vector3 aim, eng::Vector3 facing = {0, 0, 1}, const std::string& prefab = "");
    /// Runs frames until the bullet is gone or `seconds` pass; true when it is gone.
    bool FlyOut(const eng::Ref<AS_Bullet>& bullet, double seconds = 3.5);
    /// Root-level objects of this name that are not being destroyed.
    int CountRoots(const std::string& name);
};

}  // namespace bullet_test
