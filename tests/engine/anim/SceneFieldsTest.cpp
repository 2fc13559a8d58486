// The components as scene files configure them: every documented field name loads (a misspelt
// name in Describe would only show up as an "unknown key" warning in content).
#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterMotor.h"
#include "engine/anim/SplineFollower.h"

using namespace eng;
using anim_test::AnimFixture;

namespace {

class SceneFieldsTest : public AnimFixture {};

TEST_F(SceneFieldsTest, FigureFollowerAndMotorLoadFromAScene) {
    const char* scene = R"({ "name": "Fields", "objects": [
      { "name": "Route", "children": [ { "name": "A", "transform": { "position": [0, 0, 0] } },
                                       { "name": "B", "transform": { "position": [0, 0, 20] } } ] },
      { "name": "Target", "components": [
          { "type": "Animator", "controller": "animators/human.json", "speed": 1.5, "enabled": false },
          { "type": "SplineFollower", "path": "Route", "loop": true, "baseSpeed": 4, "speed": 0.5, "curve": "Uniform",
            "faceAlongPath": true, "keepUpright": false, "startDistance": 2, "onEnd": "Arrived", "enabled": false } ],
        "children": [ { "name": "Bip001" } ] },
      { "name": "Player", "components": [ { "type": "CharacterMotor", "speedBoost": 2, "velocity": [0, 0, 0], "grounded": true } ] }
    ] })";
    ASSERT_TRUE(engine.LoadSceneFromString(scene, "fields scene"));
    EXPECT_EQ(Warnings(), 0);
    GameObject* target = engine.FindByPath("Target");
    auto* animator = target->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->runtimeController());
    EXPECT_EQ(animator->speed, 1.5f);
    EXPECT_FALSE(animator->enabled());
    auto* f = target->GetComponent<SplineFollower>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->path.Get(), engine.FindByPath("Route"));
    EXPECT_TRUE(f->loop);
    EXPECT_EQ(f->baseSpeed, 4.0f);
    EXPECT_EQ(f->speed, 0.5f);
    EXPECT_EQ(f->curve, ESplineCurve::Uniform);
    EXPECT_FALSE(f->keepUpright);
    EXPECT_EQ(f->startDistance, 2.0f);
    EXPECT_EQ(f->onEnd, "Arrived");
    auto* motor = engine.FindByPath("Player")->GetComponent<CharacterMotor>();
    ASSERT_TRUE(motor);
    EXPECT_EQ(motor->speedBoost, 2.0f);
    EXPECT_EQ(motor->velocity, Vector3(0, 0, 0));
    EXPECT_TRUE(motor->grounded);
    // A copy carries every field, the path reference and the controller asset included.
    GameObject* copy = engine.Instantiate(target);
    ASSERT_TRUE(copy);
    auto* cf = copy->GetComponent<SplineFollower>();
    EXPECT_EQ(cf->path.Get(), engine.FindByPath("Route"));
    EXPECT_EQ(cf->curve, ESplineCurve::Uniform);
    EXPECT_EQ(cf->startDistance, 2.0f);
    EXPECT_FALSE(cf->enabled());
    EXPECT_EQ(copy->GetComponent<Animator>()->runtimeController(), animator->runtimeController());
    EXPECT_EQ(Warnings(), 0);
    // Enabled later, as the caution state does: the follower starts at its start distance.
    f->SetEnabled(true);
    Step(1);
    EXPECT_NEAR(f->distance(), 2.0f + 2.0f / 60.0f, 1e-4f);
}

}  // namespace
