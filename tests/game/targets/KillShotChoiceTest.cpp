// The rifle's choice of bullet against real targets: the shot that completes the mission gets the
// cinematic bullet on a head, or on a body the target's Hit_Body has not counted yet, and freezes
// the target; every other shot, and every shot at a civilian, is ordinary.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/SplineFollower.h"
#include "tests/game/bullet/BulletTestScene.h"
#include "tests/game/weapon/WeaponTestScene.h"

namespace weapon_test {
namespace {

class KillShotChoice : public WeaponFixture {};

TEST_F(KillShotChoice, TheMissionCompletingShotReadsTheTargetsHitBody) {
    struct Case {
        const char* name;
        const char* aimAt;
        int kills;      // TotalNoOfEnemyKill; none counted yet
        int totalHit;   // of the target's Hit_Body
        bool cinematic;
    };
    const Case cases[] = {
        {"head, one left", "Real/Head", 1, 0, true},
        {"head, two left", "Real/Head", 2, 0, false},
        {"body, one left, not hit before", "Real/Body", 1, 0, true},
        {"body, one left, hit before", "Real/Body", 1, 1, false},
        {"body, two left", "Real/Body", 2, 0, false},
        {"civilian with a head tag, one left", "Bystander/Head", 1, 0, false},
    };
    for (const Case& c : cases) {
        Fresh();
        SceneOptions o;
        o.kills = c.kills;
        const std::string fields = R"("totalHit": )" + std::to_string(c.totalHit);
        o.extraObjects = bullet_test::FigureJson("Real", {-20, 0, 30}, "EnemyHead", "Enemy", "Untagged", fields) + ",\n" +
                         bullet_test::FigureJson("Bystander", {20, 0, 45}, "EnemyHead", "Untagged", "Civilian");
        Play(o);
        Face(c.aimAt);
        Controls().ShootbtnClick();
        eng::GameObject* bullet = Rifle(0).bullet.Get();
        ASSERT_NE(bullet, nullptr) << c.name;
        EXPECT_EQ(bullet->name(), c.cinematic ? "Cinematic" : "Normal") << c.name;
        eng::GameObject* root = Find(c.aimAt)->root();
        EXPECT_EQ(Gun::enemyDeathConform, c.cinematic) << c.name;
        EXPECT_EQ(root->GetComponent<eng::SplineFollower>()->IsPaused(), c.cinematic) << c.name;
        EXPECT_EQ(root->GetComponent<eng::Animator>()->enabled(), !c.cinematic) << c.name;
    }
}

}  // namespace
}  // namespace weapon_test
