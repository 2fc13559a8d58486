#pragma once
// Small mission scenes for the mission-run tests: the manager with its HUD, a mission table built
// from a few parameters, and stand-ins for the components the manager reaches by type name
// (Hit_Body, AIshooting). The stand-ins report those type names but are registered under
// test-only names, so they never replace the real components.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Graphic.h"
#include "game/mission/GamePlayManager.h"
#include "game/mission/MissionLiterals.h"
#include "game/mission/MissionPeers.h"
#include "tests/support/SceneFixture.h"

namespace mission_test {

/// Stand-in for a human target's hit handling.
class FakeHitBody : public eng::Behaviour {
public:
    const char* TypeName() const override { return MissionLiterals::HitBodyType; }
    bool isEnemyDead = false;
    int deathAnimCalls = 0;
    void Describe(eng::Schema& s) override {
        s.Field("isEnemyDead", isEnemyDead);
        s.Method("deathAnim", &FakeHitBody::deathAnim);
    }
    void deathAnim() {
        ++deathAnimCalls;
        isEnemyDead = true;
    }
};

/// Stand-in for a hostile shooter: only its enabled flag matters to the mission run.
class FakeShooter : public eng::Behaviour {
public:
    const char* TypeName() const override { return MissionLiterals::AIshootingType; }
};

/// One mission record of a test table.
struct MissionRow {
    int timerInt = 120;
    int kills = 1;
    int bonusMin = 100;
    int bonusMax = 1000;
    int missionBonus = 1000;
    std::vector<std::string> totalEnemy;
    std::vector<std::string> toEnable;
    std::vector<std::string> toDisable;
    std::string description;
    std::string picture;
    std::string playerPosition;
};

std::string MissionJson(const MissionRow& m);

/// A table of `count` default missions, with the given ones replaced.
std::vector<MissionRow> Table(int count, const std::map<int, MissionRow>& custom = {});

/// The gameplay scene skeleton: "Manager" (GamePlayManager with its audio source), "Player" (off),
/// "Pos" (a player position), "Music" (mission music source, disabled), the HUD canvas "HUD" with
/// "GamePlay/FireZoom", "GameplayPanel/{Time,Level,Desc,Img}", "Paused", "Failed/Reason" (text
/// "Mission Failed"), "Complete/{V0..V4,Next,Score,MoreGames,MoreLevels}", and `extraObjects`
/// (a JSON list body, objects separated by commas) after them.
std::string SceneJson(const std::vector<MissionRow>& table, const std::string& extraObjects = "",
                      const std::string& managerFields = "");

/// JSON of a target root: inactive, with a Hit_Body stand-in, and optionally an animator, a path
/// follower (disabled) with its movement animator (disabled), and a shooter (disabled).
std::string TargetJson(const std::string& name, bool walker, bool shooter, const std::string& tag = "Untagged");

class MissionFixture : public longshot::test::SceneFixture {
public:
    void SetUp() override;
    void TearDown() override;

    /// Writes the saved "Level" and loads the scene (set-up runs; no frame yet).
    void LoadMission(const std::vector<MissionRow>& table, int level, const std::string& extraObjects = "",
                     const std::string& managerFields = "");

    GamePlayManager& manager() { return *Get<GamePlayManager>("Manager"); }
    std::string TextAt(const std::string& path) {
        auto* t = Get<eng::Text>(path);
        return t ? t->text : "<no text at " + path + ">";
    }
    bool Active(const std::string& path) {
        eng::GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    std::string Reason() { return TextAt("HUD/Failed/Reason"); }
    /// Runs frames until `seconds` of game time have passed since now.
    void StepGameSeconds(double seconds);

    // The run flags other components own, bound to these for the test.
    bool civilianKilled = false;
    bool targetEscaped = false;

private:
    bool* mPrevCivilian = nullptr;
    bool* mPrevEscaped = nullptr;
};

}  // namespace mission_test
