// Target hit handling: what a head shot, a body shot and a civilian hit do to the figure and the
// mission run, the figure waking up, the receivers' dispatch by tag, and the ragdoll damage model.
#include <gtest/gtest.h>

#include "engine/anim/SplineFollower.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/actioncam/smoothlookAtCS.h"
#include "game/bullet/AS_RagdollReplace.h"
#include "game/mission/MovementAnimator.h"
#include "tests/game/bullet/BulletTestScene.h"

namespace bullet_test {
namespace {

// Each test loads a small JSON scene of figures, delivers hits and then reads what they changed:
// the run's static counters and flags, and the figure's own components. HitWith calls a receiver's
// OnHit directly, so most tests need no flying bullet; the triple damage test fires a real one.
// Receivers pass the hit on to the figure's Hit_Body, which handles death, alarm and the delayed
// failure. Because the counters are static and outlive a scene, the tests that loop over cases
// call Fresh before loading the next one. The last tests leave the receivers out and call Status
// directly.
class TargetHits : public BulletFixture {
protected:
    // Dereferences the lookup unchecked, so the path must name an object that carries a Hit_Body.
    Hit_Body& Body(const std::string& path) { return *Get<Hit_Body>(path); }
    /// A hit of the scene's template bullet on a receiver, as the bullet would deliver it.
    void HitWith(const std::string& receiverPath) {
        eng::RaycastHit hit;
        hit.point = Find(receiverPath)->transform().position();
        hit.collider = Find(receiverPath)->GetComponent<eng::Collider>();
        // The bullet handed over is the template in the scene, not a flying copy, so the receiver
        // sees the template's field values and no flight has to be simulated.
        Get<AS_BulletHiter>(receiverPath)->OnHit(hit, *Get<AS_Bullet>("Templates/Bullet"));
    }
    // Gives an empty string when the label has no Text, so a missing panel shows up as a failed
    // comparison instead of a crash.
    std::string Reason() {
        auto* t = Get<eng::Text>("HUD/Failed/Reason");
        return t ? t->text : "";
    }
};

TEST_F(TargetHits, HeadAndBodyShotsEachCountOneDeathOfTheirKindAndLaterHitsChangeNothing) {
    struct Case {
        const char* first;   // receiver hit first
        // The counts expected after all four hits; totalHit goes up with a body shot and stays 0
        // for a head shot.
        int head, body, totalHit;
    };
    for (const Case& c : {Case{"Head", 1, 0, 0}, Case{"Body", 0, 1, 1}}) {
        Fresh();
        LoadBulletScene(FigureJson("Guard", {0, 0, 30}, "EnemyHead", "Enemy", "Untagged",
                                   R"("aiShootingScript": "Guard")",
                                   R"({ "type": "BulletTest_testIK" })") +
                        R"(, { "name": "KillCam", "tag": "myActionCam", "components": [ { "type": "smoothlookAtCS" } ] })");
        // Marker child for the indicator.
        eng::GameObject* marker = engine().CreateObject("Marker", Find("Guard"));
        // The marker is created after the scene has loaded, so the link has to be set by hand.
        Body("Guard").enemyIndicator = marker;
        // Switches the follower on without waiting for the figure to wake, so the pause checked
        // below is that of an enabled follower.
        Get<eng::SplineFollower>("Guard")->SetEnabled(true);

        HitWith(std::string("Guard/") + c.first);
        // Three more hits on the dead figure, of both kinds. With Head first, the figure takes
        // four hits and the counters must still read 1 head and 0 body.
        for (const char* again : {"Head", "Body", "Head"}) HitWith(std::string("Guard/") + again);

        EXPECT_EQ(GamePlayManager::HeadShotsCounter, c.head) << c.first;
        EXPECT_EQ(GamePlayManager::BodyShotCounter, c.body) << c.first;
        EXPECT_EQ(Body("Guard").totalHit, c.totalHit) << c.first;
        EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 1) << c.first;
        EXPECT_TRUE(Body("Guard").isEnemyDead) << c.first;
        EXPECT_TRUE(Get<eng::Animator>("Guard")->GetTrigger("death")) << c.first;
        EXPECT_TRUE(Get<eng::SplineFollower>("Guard")->IsPaused()) << c.first;
        EXPECT_FALSE(marker->activeSelf()) << c.first;
        // Only a head shot turns the kill camera to the falling body.
        const eng::Transform* look = Get<smoothlookAtCS>("KillCam")->target.Get();
        // After a body shot the camera's target must still be null; after a head shot it is the
        // figure's Bip001 child.
        EXPECT_EQ(look, c.head ? &Find("Guard/Bip001")->transform() : nullptr) << c.first;
    }
}

TEST_F(TargetHits, ReceiversReportByTheirTag) {
    struct Case {
        const char* bodyTag;
        const char* rootTag;
        // How often each kind of report is expected from a single hit on the body receiver.
        int head, body, civilian, biker;
    };
    const Case cases[] = {
        {"EnemyHead", "Untagged", 1, 0, 0, 0}, {"Enemy", "Untagged", 0, 1, 0, 0},
        {"BossHead", "Untagged", 1, 0, 0, 0},  {"BossBody", "Untagged", 0, 1, 0, 0},
        {"Lv6Officer", "Untagged", 0, 1, 0, 0}, {"Untagged", "Civilian", 0, 0, 1, 0},
        {"Biker", "Untagged", 0, 0, 0, 1},     {"Untagged", "Untagged", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        // The head stays untagged and the varied tag goes on the body. The first row, a body
        // tagged EnemyHead, therefore counts as a head shot: the tag decides, not the place of the
        // collider.
        LoadBulletScene(FigureJson("Fig", {0, 0, 30}, "Untagged", c.bodyTag, c.rootTag, "", R"({ "type": "BulletTest_testIK" })"));
        Step();  // receivers start: Hit_Normal finds the root's Hit_Body itself
        ASSERT_EQ(Get<Hit_Normal>("Fig/Body")->hitScript.Get(), &Body("Fig"));
        HitWith("Fig/Body");
        const std::string label = std::string(c.bodyTag) + " on " + c.rootTag;
        // The receiver's own counter rises even in the last row, where no tag matches and nothing
        // is reported.
        EXPECT_EQ(Get<Hit_Normal>("Fig/Body")->i, 1) << label;
        EXPECT_EQ(GamePlayManager::HeadShotsCounter, c.head) << label;
        EXPECT_EQ(GamePlayManager::BodyShotCounter, c.body) << label;
        // The sound flag and the alarm are set together, and in this table just for the row whose
        // root is tagged Civilian.
        EXPECT_EQ(Hit_Body::civiliankillsound, c.civilian == 1) << label;
        EXPECT_EQ(GamePlayManager::CautionBool, c.civilian == 1) << label;
        EXPECT_EQ(Get<FakeBiker>("Fig")->deaths, c.biker) << label;
    }
}

TEST_F(TargetHits, HeadReceiversTakeTheirTargetFromTheSceneOnly) {
    LoadBulletScene(FigureJson("Fig", {0, 0, 30}) + R"(, { "name": "Loose", "tag": "EnemyHead",
        "components": [ { "type": "SphereCollider" }, { "type": "Hit_Head" } ] })");
    Step();
    // This link comes from the scene data; Loose has none there and must still have none after its
    // start, unlike Hit_Normal, which looks for its target itself.
    EXPECT_EQ(Get<Hit_Head>("Fig/Head")->hitScript.Get(), &Body("Fig"));
    EXPECT_EQ(Get<Hit_Head>("Loose")->hitScript.Get(), nullptr);
    // The root object is filled in at start even without a target. Loose has no parent, so its
    // root is itself.
    EXPECT_EQ(Get<Hit_Head>("Loose")->RootObject.Get(), Find("Loose"));
    HitWith("Loose");  // a head receiver without a target: counted, nothing reported
    EXPECT_EQ(Get<Hit_Head>("Loose")->i, 1);
    EXPECT_EQ(GamePlayManager::HeadShotsCounter, 0);
}

TEST_F(TargetHits, ACivilianHitAlarmsAtOnceAndFailsTheMissionTwoSecondsLater) {
    LoadBulletScene(FigureJson("Passer", {0, 0, 30}, "Untagged", "Untagged", "Civilian"));
    Step();
    HitWith("Passer/Body");
    EXPECT_TRUE(GamePlayManager::CautionBool);
    EXPECT_TRUE(Body("Passer").isEnemyDead);
    EXPECT_TRUE(Get<eng::Animator>("Passer")->GetTrigger("death"));
    // 1.9 s and then 0.2 s more bracket the delay: no failure yet at 1.9 s, failure by 2.1 s.
    StepSeconds(1.9);
    EXPECT_FALSE(GamePlayManager::isMFailed);
    StepSeconds(0.2);
    EXPECT_TRUE(GamePlayManager::isMFailed);
    EXPECT_EQ(Reason(), "Civilain Killed");
    // The civilian dies like an enemy, trigger included, but must not count towards the kills the
    // mission asks for.
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 0);

    // The next run (same process) fails for another reason: no civilian reason.
    LoadBulletScene(FigureJson("Passer", {0, 0, 30}, "Untagged", "Untagged", "Civilian"));
    // There is no Fresh before this second load, so loading the scene must itself clear the static
    // flag that the first run left set.
    EXPECT_FALSE(Hit_Body::civiliankillsound);
    // Opens the panel directly, with no civilian hit in this run; the reason shown depends on the
    // flag checked above.
    Manager().ShowMissionFailpanel();
    EXPECT_EQ(Reason(), "Mission Failed");
}

TEST_F(TargetHits, OnlyAFigureTaggedCivilianFailsTheMissionLater) {
    // The receiver reports a civilian by its root's tag; the failure checks the figure's own tag.
    LoadBulletScene(FigureJson("Hostage", {0, 0, 30}, "Untagged", "Untagged", "Untagged"));
    Step();
    // Points the receiver at another object that carries the Civilian tag while the figure stays
    // untagged, so the two tag checks give different answers.
    Get<Hit_Normal>("Hostage/Body")->RootObject = Find("Templates");
    Find("Templates")->SetTag("Civilian");
    HitWith("Hostage/Body");
    EXPECT_TRUE(GamePlayManager::CautionBool);
    // Longer than the two second delay, so the missing failure is not a matter of waiting too
    // briefly.
    StepSeconds(2.5);
    EXPECT_FALSE(GamePlayManager::isMFailed);
}

TEST_F(TargetHits, AFigureWakesAfterItsDelayAndWalksOnlyWhileTheAlarmIsOff) {
    struct Case {
        bool alarm;
        bool walks;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        Fresh();
        LoadBulletScene(FigureJson("Walker", {0, 0, 30}, "EnemyHead", "Enemy", "Untagged",
                                   R"("time2On": 1, "splineSpeed": 0.75)",
                                   R"({ "type": "MovementAnimator", "enabled": false })"));
        // Set after loading and before any time passes, so the alarm is already in its final state
        // when the delay runs out.
        GamePlayManager::CautionBool = c.alarm;
        auto* follower = Get<eng::SplineFollower>("Walker");
        StepSeconds(0.9);
        EXPECT_FALSE(follower->enabled()) << c.alarm;
        // Brings the total to 1.1 s, just past the time2On of 1; at 0.9 s the follower had to be
        // off in both cases.
        StepSeconds(0.2);
        EXPECT_EQ(follower->enabled(), c.walks) << c.alarm;
        // The scene starts this component disabled, so finding it enabled shows that waking
        // switches it on together with the follower.
        EXPECT_EQ(Get<MovementAnimator>("Walker")->enabled(), c.walks) << c.alarm;
        if (c.walks) {
            EXPECT_FLOAT_EQ(follower->speed, 0.75f);
        }
    }
}

TEST_F(TargetHits, ADeadFigureDoesNotWake) {
    LoadBulletScene(FigureJson("Walker", {0, 0, 30}, "EnemyHead", "Enemy", "Untagged", R"("time2On": 1)"));
    Step();
    HitWith("Walker/Head");
    // Past the wake delay of 1 s. The hit landed before it ran out, so the pending wake must
    // notice the death.
    StepSeconds(1.2);
    EXPECT_FALSE(Get<eng::SplineFollower>("Walker")->enabled());
}

// [SECTION] Status

TEST_F(TargetHits, AHeadShotOnARagdollCharacterAppliesTripleDamageFirst) {
    // The ragdoll sits under an inactive parent, so the template itself does not run, and
    // CountRoots finds spawned copies but not the template.
    const std::string ragdoll = R"({ "name": "Ragdolls", "active": false, "children": [
        { "name": "Ragdoll", "components": [ { "type": "AS_RagdollReplace" } ] } ] })";
    struct Case {
        int hp;
        bool replaced;
    };
    // The tripled damage is 30. From 100 hit points 70 remain; from 30 exactly 0 remain, which is
    // already a death.
    for (const Case& c : {Case{100, false}, Case{30, true}}) {
        Fresh();
        LoadBulletScene(FigureJson("Crew", {0, 0, 30}, "EnemyHead", "Enemy", "Untagged", "",
                                   R"({ "type": "Status", "hp": )" + std::to_string(c.hp) +
                                       R"(, "deadbody": [] })") +
                        "," + ragdoll);
        // A turned figure makes the rotation check below meaningful: a copy spawned without the
        // figure's rotation would be 40 degrees off.
        Find("Crew")->transform().SetRotation(eng::math::Euler(0, 40, 0));
        Get<Status>("Crew")->deadbody = {eng::Prefab{"", eng::Ref<eng::GameObject>(Find("Ragdolls/Ragdoll"))}};
        // A real shot along +z at height 2, towards the figure standing at z 30; the head shot
        // counter below confirms what it met.
        eng::Ref<AS_Bullet> bullet = Fire({0, 2, 0}, {0, 2, 100});
        ASSERT_TRUE(FlyOut(bullet, 1.0)) << c.hp;
        EXPECT_EQ(GamePlayManager::HeadShotsCounter, 1) << c.hp;
        if (!c.replaced) {
            EXPECT_EQ(Get<Status>("Crew")->hp, 70);
            // The damage velocity points along the flight of the bullet, here +z.
            EXPECT_GT(Get<Status>("Crew")->velositydamage.z, 2999.0f);
            continue;
        }
        EXPECT_EQ(Find("Crew"), nullptr);
        // Exactly one copy is required before the search, so the pointer found below cannot stay
        // null.
        ASSERT_EQ(CountRoots("Ragdoll"), 1);
        eng::GameObject* copy = nullptr;
        for (eng::GameObject* g : engine().activeScene().roots())
            if (g->name() == "Ragdoll") copy = g;
        EXPECT_LT(glm::length(copy->transform().position() - eng::Vector3{0, 0, 30}), 1e-4f);
        EXPECT_LT(eng::math::Angle(copy->transform().rotation(), eng::math::Euler(0, 40, 0)), 0.5f);  // degrees
        Step();
        // After a frame the copy's own component has set its look target to the copy.
        EXPECT_EQ(copy->GetComponent<AS_RagdollReplace>()->LootAtObject.Get(), copy);
    }
}

TEST_F(TargetHits, StatusDamage) {
    struct Case {
        const char* name;
        int hp, damage, deadIndex;
        int hpAfter;
        bool replaced;
    };
    // Hit points are not held at zero: 20 minus 30 leaves -10. The ragdoll list has one entry, so
    // index 1 is the first one outside it.
    const Case cases[] = {
        {"survives", 100, 30, 0, 70, false},
        {"dies", 20, 30, 0, -10, true},
        {"no hit points left: nothing", 0, 30, 0, 0, false},
        {"ragdoll index out of range: loses the hit points, never dies", 20, 30, 1, -10, false},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadBulletScene(R"({ "name": "Crew", "components": [ { "type": "Status" } ] },
            { "name": "Ragdolls", "active": false, "children": [ { "name": "Ragdoll" } ] })");
        Status& status = *Get<Status>("Crew");
        status.hp = c.hp;
        status.deadbody = {eng::Prefab{"", eng::Ref<eng::GameObject>(Find("Ragdolls/Ragdoll"))}};
        status.ApplyDamage(c.damage, {0, 0, 5}, c.deadIndex);
        // Read before the Step, because in the replaced case the object is gone afterwards and
        // this reference with it.
        EXPECT_EQ(status.hp, c.hpAfter) << c.name;
        // With no hit points left the call stores nothing, so the velocity stays 0 too.
        EXPECT_EQ(status.velositydamage.z, c.hp > 0 ? 5.0f : 0.0f) << c.name;
        Step();
        EXPECT_EQ(CountRoots("Ragdoll"), c.replaced ? 1 : 0) << c.name;
        EXPECT_EQ(Find("Crew") == nullptr, c.replaced) << c.name;
    }
}

TEST_F(TargetHits, AStatusWithoutRagdollsNeverDies) {
    LoadBulletScene(R"({ "name": "Crew", "components": [ { "type": "Status", "hp": 10 } ] })");
    // With an empty ragdoll list the default index finds nothing either: the points still drop, 10
    // minus 50 giving -40, but the object stays.
    Get<Status>("Crew")->ApplyDamage(50, {0, 0, 0});
    Step();
    EXPECT_NE(Find("Crew"), nullptr);
    EXPECT_EQ(Get<Status>("Crew")->hp, -40);
}

}  // namespace
}  // namespace bullet_test
