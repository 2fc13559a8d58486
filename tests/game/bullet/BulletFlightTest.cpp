// The bullet's flight: the stretch test with real physics (order of delivery, counting each
// collider once, ignored and destroying tags, the hit limit), the alarm its stretch raises, its aim
// at start, and the impact effects of the shipped template.
#include <gtest/gtest.h>

#include "engine/anim/SplineFollower.h"
#include "engine/render/RenderComponents.h"
#include "tests/game/bullet/BulletTestScene.h"

namespace bullet_test {
namespace {

// The muzzle sits at height 2 because the heads, bodies and crates of these scenes are centred
// there. A shot from kMuzzle to kAhead runs straight along +z through their middles, so a hit
// depends on z alone.
const eng::Vector3 kMuzzle{0, 2, 0};
const eng::Vector3 kAhead{0, 2, 100};

class BulletFlight : public BulletFixture {};

// The guard stands at z 30, so the head sphere (radius 0.3) starts at z 29.7 and the body box,
// centred at 31.5, at z 31.0. The bullet meets the head 1.3 m before the body, yet both lie within
// one stretch.
TEST_F(BulletFlight, HeadAndBodyInOneStretchAreDeliveredHeadFirstEvenWhenTheFirstHitEndsTheBullet) {
    LoadBulletScene(FigureJson("Guard", {0, 0, 30}));
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
    ASSERT_TRUE(bullet.Get());
    ASSERT_TRUE(bullet->DestroyWhenHit);
    ASSERT_TRUE(FlyOut(bullet, 1.0));

    // Head first: the head shot kills, so the body hit that follows in the same stretch is ignored.
    EXPECT_EQ(Get<Hit_Head>("Guard/Head")->i, 1);
    // The body receiver's counter also rises, so delivery goes on past the hit that ends the
    // bullet. It is the figure, already dead, that drops the second hit: BodyShotCounter and
    // totalHit stay 0 and just one kill is counted.
    EXPECT_EQ(Get<Hit_Normal>("Guard/Body")->i, 1);
    EXPECT_EQ(GamePlayManager::HeadShotsCounter, 1);
    EXPECT_EQ(GamePlayManager::BodyShotCounter, 0);
    EXPECT_EQ(Get<Hit_Body>("Guard")->totalHit, 0);
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 1);
}

// The boxes are declared as Far, Near, Middle, so neither scene order nor its reverse can produce
// the expected log; only sorting by distance (10, 12, 14) does. DestroyWhenHit is off so that the
// bullet itself gives no reason to stop at the first box.
TEST_F(BulletFlight, DeliveryFollowsDistanceFromTheMuzzle) {
    LoadBulletScene(BoxJson("Far", "Untagged", {0, 2, 14}, {1, 1, 1}, "BulletTest_Recorder") + "," +
                        BoxJson("Near", "Untagged", {0, 2, 10}, {1, 1, 1}, "BulletTest_Recorder") + "," +
                        BoxJson("Middle", "Untagged", {0, 2, 12}, {1, 1, 1}, "BulletTest_Recorder"),
                    0, R"("DestroyWhenHit": false)");
    ASSERT_TRUE(Fire(kMuzzle, kAhead));
    StepSeconds(0.2);
    EXPECT_EQ(RecordingReceiver::Log(), (std::vector<std::string>{"Near", "Middle", "Far"}));
}

TEST_F(BulletFlight, OverlappingStretchesCountAColliderOnce) {
    // At 30 m/s a fixed step moves the bullet 0.9 m, so every 2 m stretch overlaps the last ones.
    LoadBulletScene(BoxJson("Crate", "Untagged", {0, 2, 5}, {1, 1, 1}, "BulletTest_Recorder"), 0,
                    R"("DestroyWhenHit": false, "ForceShoot": 30)");
    // The crate's front face is at z 4.5. With 0.9 m between stretch starts and 2 m per stretch,
    // at least two stretches cover that face, so without hittedList the crate would be delivered
    // more than once.
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
    StepSeconds(1.0);
    ASSERT_TRUE(bullet.Get());
    // Being past z 8 proves that the bullet has left the crate (z 4.5 to 5.5) behind, so the
    // repeated stretches really took place before the counts are read.
    EXPECT_GT(bullet->transform().position().z, 8.0f);
    EXPECT_EQ(RecordingReceiver::Log().size(), 1u);
    EXPECT_EQ(bullet->hitcount, 1);
    EXPECT_EQ(bullet->hittedList.size(), 1u);
}

TEST_F(BulletFlight, IgnoredAndOwnTagsAreNeitherHitNorDetected) {
    struct Case {
        const char* tag;
        bool seen;
    };
    // The "Untagged" row is the control: the same crate in the same place must be seen, which
    // shows that the tag alone makes the difference in the other two rows.
    for (const Case& c : {Case{"Player", false}, Case{"Bullet", false}, Case{"Untagged", true}}) {
        Fresh();
        LoadBulletScene(BoxJson("Crate", c.tag, {0, 2, 20}, {1, 1, 1}, "BulletTest_Recorder"), 0,
                        R"("DestroyWhenHit": false)");
        eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
        StepSeconds(0.3);
        ASSERT_TRUE(bullet.Get()) << c.tag;
        // The crate ends at z 20.5. Without this check a bullet that had not yet reached it would
        // also leave an empty log and pass the ignored cases.
        EXPECT_GT(bullet->transform().position().z, 25.0f) << c.tag;
        EXPECT_EQ(RecordingReceiver::Log().size(), c.seen ? 1u : 0u) << c.tag;
        EXPECT_EQ(bullet->detected, c.seen) << c.tag;
        EXPECT_EQ(bullet->hited, c.seen) << c.tag;
    }
}

// DestroyWhenHit is off in both rows, so the tag is the one thing that can end the bullet here.
// The untagged wall of the same size must let it fly on.
TEST_F(BulletFlight, ADestroyerTagEndsTheBulletEvenWithoutDestroyWhenHit) {
    struct Case {
        const char* tag;
        bool ends;
    };
    for (const Case& c : {Case{"scene", true}, Case{"Untagged", false}}) {
        Fresh();
        LoadBulletScene(BoxJson("Wall", c.tag, {0, 2, 20}, {10, 10, 1}), 0, R"("DestroyWhenHit": false)");
        // Fire returns a raw pointer; keeping it in an eng::Ref is what lets the test see the end
        // of the bullet, since Get() gives null once the bullet is gone.
        eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
        StepSeconds(0.3);
        EXPECT_EQ(bullet.Get() == nullptr, c.ends) << c.tag;
    }
}

// With a limit of 2, A (z 10) and B (z 12) are delivered and C (z 14) is not, although all three
// lie on the line. The bullet then ends even though DestroyWhenHit is off, so the limit acts
// independently of that switch.
TEST_F(BulletFlight, TheHitLimitStopsDeliveryAndEndsTheBullet) {
    LoadBulletScene(BoxJson("A", "Untagged", {0, 2, 10}, {1, 1, 1}, "BulletTest_Recorder") + "," +
                        BoxJson("B", "Untagged", {0, 2, 12}, {1, 1, 1}, "BulletTest_Recorder") + "," +
                        BoxJson("C", "Untagged", {0, 2, 14}, {1, 1, 1}, "BulletTest_Recorder"),
                    0, R"("DestroyWhenHit": false, "HitCountMax": 2)");
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
    EXPECT_TRUE(FlyOut(bullet, 0.3));
    EXPECT_EQ(RecordingReceiver::Log(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(BulletFlight, TheFirstStretchThatMeetsAColliderAlarmsTheMissionAndStopsThatFigure) {
    struct Case {
        int level;
        bool alarm;
    };
    // The collider is on the child Torso while the path follower is on the root, so the bullet has
    // to go from the collider it meets up to the figure. Unlike the follower in FigureJson, this
    // one is enabled, so it is running until the shot.
    const std::string walker = R"({ "name": "Walker", "transform": { "position": [0, 0, 20] },
        "components": [ { "type": "SplineFollower" } ],
        "children": [ { "name": "Torso", "transform": { "position": [0, 2, 0] },
                        "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ] } ] })";
    // The mission rows that LoadBulletScene builds are all alike, so only the level number decides
    // about the alarm. The follower is paused at level 3 as well, where no alarm comes.
    for (const Case& c : {Case{0, true}, Case{3, false}}) {
        Fresh();
        LoadBulletScene(walker, c.level);
        auto* follower = Get<eng::SplineFollower>("Walker");
        ASSERT_FALSE(follower->IsPaused());
        eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
        ASSERT_TRUE(FlyOut(bullet, 1.0)) << c.level;
        EXPECT_TRUE(follower->IsPaused()) << c.level;
        EXPECT_FALSE(GamePlayManager::CautionBool) << c.level;  // a second later, not at once
        // The alarm is due one second after the stretch that met the collider; 1.1 s passes that
        // point with a margin of 0.1 s.
        StepSeconds(1.1);
        EXPECT_EQ(GamePlayManager::CautionBool, c.alarm) << c.level;
    }
}

TEST_F(BulletFlight, ThePathFollowerIsLeftAloneOnceTheAlarmIsOn) {
    LoadBulletScene(R"({ "name": "Walker", "transform": { "position": [0, 0, 20] },
        "components": [ { "type": "SplineFollower" } ],
        "children": [ { "name": "Torso", "transform": { "position": [0, 2, 0] },
                        "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ] } ] })");
    // Raised by hand before the shot, so the stretch meets Torso with the alarm already on. The
    // same walker that is paused in the test above must then keep moving.
    GamePlayManager::CautionBool = true;
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
    ASSERT_TRUE(FlyOut(bullet, 1.0));
    EXPECT_FALSE(Get<eng::SplineFollower>("Walker")->IsPaused());
}

// The bullet is spawned facing +x in both rows, while the wanted directions are about (0.51, 0,
// 0.86) and (0, -0.20, 0.98). Their dot products with +x are 0.51 and 0, so a bullet that kept its
// spawn direction would fail the 0.9999 limit, which allows less than one degree.
TEST_F(BulletFlight, AtStartTheBulletTurnsToTheRiflesAimPointOrKeepsItsOwnAfterAMiss) {
    struct Case {
        const char* name;
        eng::Vector3 aim;       // the rifle's aim point (zero: the aim ray missed)
        eng::Vector3 expected;  // the point the bullet turns to
    };
    const Case cases[] = {
        {"hit", {30, 2, 40}, {30, 2, 40}},
        {"miss: the world origin for a fresh bullet", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Fresh();
        LoadBulletScene("");
        const eng::Vector3 from{0, 2, -10};
        eng::Ref<AS_Bullet> bullet = Fire(from, c.aim, {1, 0, 0});  // spread pointing elsewhere
        // One frame lets the bullet start, which is when it reads the rifle's aim point and fills
        // in initialDirection and initialVelocity.
        Step();
        ASSERT_TRUE(bullet.Get()) << c.name;
        const eng::Vector3 want = eng::math::Normalized(c.expected - from);
        EXPECT_GT(glm::dot(bullet->initialDirection, want), 0.9999f) << c.name;
        EXPECT_NEAR(glm::length(bullet->initialVelocity), 1500.0f, 0.5f) << c.name;
        StepSeconds(0.1);
        ASSERT_TRUE(bullet.Get()) << c.name;
        // The direction actually flown is measured from the spawn point, so the test covers the
        // movement and not just the stored fields.
        EXPECT_GT(glm::dot(eng::math::Normalized(bullet->transform().position() - from), want), 0.9999f) << c.name;
    }
}

TEST_F(BulletFlight, TheBulletEndsAfterItsLifeTime) {
    // The scene holds no target for the bullet to hit, so the life time is what ends it: still
    // there at 0.9 s, gone at 1.1 s.
    LoadBulletScene("", 0, R"("LifeTime": 1)");
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
    StepSeconds(0.9);
    EXPECT_TRUE(bullet.Get());
    StepSeconds(0.2);
    EXPECT_FALSE(bullet.Get());
}

TEST_F(BulletFlight, HitsPushRigidBodiesAlongTheFlight) {
    LoadBulletScene(R"({ "name": "Can", "transform": { "position": [0, 2, 20] },
        "components": [ { "type": "Rigidbody", "useGravity": false }, { "type": "BoxCollider", "size": [1, 1, 1] } ] })");
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead);
    ASSERT_TRUE(FlyOut(bullet, 1.0));
    // The push becomes velocity in the physics steps after the hit, so a few of them must run
    // before the can is read. Gravity is off and the hit is square on, which leaves z as the one
    // direction with a real speed.
    StepSeconds(0.1);
    const eng::Vector3 v = Get<eng::Rigidbody>("Can")->velocity();
    EXPECT_GT(v.z, 1.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
}

// [SECTION] The shipped templates

TEST_F(BulletFlight, TheOrdinaryTemplateLeavesBloodOnEnemiesDustElsewhereAndTraces) {
    // The body's receiver names the dust effect, yet its tag "Enemy" must make the bullet leave
    // blood there. The wall has no receiver and covers x 3 to 7 and z 39.5 to 40.5, in the way of
    // the second shot.
    LoadBulletScene(FigureJson("Guard", {-5, 0, 30}, "EnemyHead", "Enemy", "Untagged", "", "",
                               R"("ParticleHit": "templates/Impact_Dust.json")") +
                        "," + BoxJson("Wall", "scene", {5, 0, 40}, {4, 8, 1}),
                    0, "", R"({"DecayFX": "templates/DecayFX.json"})");
    // Through the body only, from the side: the head sphere is off the line.
    eng::Ref<AS_Bullet> first = Fire({-8, 2, 31.5f}, {0, 2, 31.5f}, {1, 0, 0}, "templates/Bullet_Normal.json");
    ASSERT_TRUE(first.Get());
    EXPECT_EQ(first->gameObject().tag(), "Bullet");
    ASSERT_TRUE(FlyOut(first, 1.0));
    EXPECT_EQ(GamePlayManager::BodyShotCounter, 1);
    ASSERT_NE(Find("Guard/Body/Impact_Blood"), nullptr);  // attached to the hit object
    EXPECT_EQ(CountRoots("DecayFX"), 1);

    eng::Ref<AS_Bullet> second = Fire({5, 2, 30}, {5, 2, 40}, {0, 0, 1}, "templates/Bullet_Normal.json");
    ASSERT_TRUE(FlyOut(second, 1.0));
    // A single dust object after both shots also shows that the first one left no dust at root
    // level, although the body's receiver asks for it.
    EXPECT_EQ(CountRoots("Impact_Dust"), 1);  // no receiver: the bullet's own effect
    eng::GameObject* dust = nullptr;
    for (eng::GameObject* g : engine().activeScene().roots())
        if (g->name() == "Impact_Dust") dust = g;
    ASSERT_NE(dust, nullptr);
    // The wall is centred at z 40 and 1 m thick, so the effect must sit on its near face: 40 - 0.5
    // = 39.5.
    EXPECT_NEAR(dust->transform().position().z, 39.5f, 1e-3f);
    EXPECT_GT(glm::dot(dust->transform().forward(), eng::Vector3{0, 0, -1}), 0.999f);  // along the normal
    EXPECT_GT(dust->GetComponent<eng::ParticleEmitter>()->ParticleCount(), 0u);

    // rfind with position 0 is a prefix test, so whatever follows the prefix in a trace's name
    // does not matter.
    int traces = 0;
    for (eng::GameObject* g : engine().activeScene().roots())
        if (g->name().rfind("laser 2 direction ", 0) == 0 || g->name().rfind("laser ", 0) == 0) ++traces;
    EXPECT_GT(traces, 0);

    StepSeconds(7.5);  // impact effects live 7 s, the blood decal 10 s
    EXPECT_EQ(CountRoots("Impact_Dust"), 0);
    EXPECT_EQ(Find("Guard/Body/Impact_Blood"), nullptr);
    EXPECT_EQ(CountRoots("DecayFX"), 1);
    // 7.5 s plus 3.0 s makes 10.5 s, which is past the decal's 10 s. The first check, at 7.5 s,
    // falls between the two life times.
    StepSeconds(3.0);
    EXPECT_EQ(CountRoots("DecayFX"), 0);
}

TEST_F(BulletFlight, MissingImpactEffectsLeaveTheShotWorkingWithOneWarningEach) {
    // Effect templates that are gone: the scene still loads and every shot still hits and kills.
    LoadBulletScene(FigureJson("Guard", {-5, 0, 30}, "EnemyHead", "Enemy", "Untagged", "", "",
                               R"("ParticleHit": "templates/Gone_Dust.json")") +
                        "," + FigureJson("Other", {5, 0, 30}, "EnemyHead", "Enemy", "Untagged", "", "",
                                         R"("ParticleHit": "templates/Gone_Dust.json")") +
                        "," + BoxJson("Wall", "scene", {0, 0, 60}, {40, 8, 1}),
                    0, R"("ParticleHit": "templates/Gone_Dust.json", "ParticleHitEnemy": "templates/Gone_Blood.json")");
    // The missing dust template is named three times, by both body receivers and by the bullet
    // template, so a count of 1 shows that the warning is given per path and not per mention.
    EXPECT_EQ(log().Count("templates/Gone_Dust.json\" could not be loaded and is left out"), 1);
    EXPECT_EQ(log().Count("templates/Gone_Blood.json\" could not be loaded and is left out"), 1);
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 0);
    // Clearing here separates loading from shooting: the counts at the end of the test then cover
    // the shots alone.
    log().Clear();
    for (float x : {-5.0f, 5.0f}) {
        eng::Ref<AS_Bullet> shot = Fire({x - 3, 2, 31.5f}, {x, 2, 31.5f}, {1, 0, 0});
        ASSERT_TRUE(shot.Get());
        ASSERT_TRUE(FlyOut(shot, 1.0));
    }
    // This shot passes between the figures at x -5 and 5 and meets the wall's face at z 59.5, so
    // the case without a receiver also runs with its effect missing.
    eng::Ref<AS_Bullet> miss = Fire({0, 2, 40}, {0, 2, 60});
    ASSERT_TRUE(FlyOut(miss, 1.0));
    EXPECT_EQ(GamePlayManager::BodyShotCounter, 2);
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 2);
    EXPECT_EQ(Find("Guard/Body/Impact_Blood"), nullptr);
    EXPECT_EQ(log().Count("templates/Gone_"), 0) << "no warning per shot";
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 0);
}

TEST_F(BulletFlight, TheCinematicTemplateWaitsUntilItsBulletIsEnabled) {
    LoadBulletScene(BoxJson("Wall", "scene", {0, 0, 40}, {4, 8, 1}));
    eng::Ref<AS_Bullet> bullet = Fire(kMuzzle, kAhead, {0, 0, 1}, "templates/Bullet_Cinematic.json");
    ASSERT_TRUE(bullet.Get());
    // The cinematic template arrives with its bullet component disabled. Half a second would carry
    // a flying bullet far down the range, so z still being 0 shows that nothing has launched it.
    EXPECT_FALSE(bullet->enabled());
    StepSeconds(0.5);
    ASSERT_TRUE(bullet.Get());
    EXPECT_NEAR(bullet->transform().position().z, 0.0f, 1e-4f);
    bullet->SetEnabled(true);
    Step(3);  // start, then the launch step
    ASSERT_TRUE(bullet.Get());
    EXPECT_GT(bullet->GetComponent<eng::Rigidbody>()->velocity().z, 1499.0f);
}

}  // namespace
}  // namespace bullet_test
