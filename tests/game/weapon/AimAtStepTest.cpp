// The automation script's "aimAt" step on the rig: the shot that follows meets the chosen collider.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/automation/Script.h"
#include "engine/ui/Screen.h"
#include "tests/game/weapon/WeaponTestScene.h"

namespace weapon_test {
namespace {

class AimAtStepTest : public WeaponFixture {
public:
    /// Plays the steps; returns the failure text ("" when every step passed).
    std::string Run(const std::string& steps) {
        eng::ScriptRunner runner(host(), kDt);
        std::string error;
        EXPECT_TRUE(runner.LoadText(R"({ "steps": [ )" + steps + " ] }", error)) << error;
        if (runner.Run(error) == eng::EScriptEnd::Passed) return "";
        return error.empty() ? "failed" : error;
    }
};

TEST_F(AimAtStepTest, ShotAfterAimingMeetsTheChosenPart) {
    SceneOptions o;
    o.extraObjects = R"({ "name": "Roof", "transform": { "position": [-25, 12, 40] }, "children": [
        { "name": "Guard", "tag": "Enemy", "components": [ { "type": "WeaponTest_Hit_Body" } ], "children": [
          { "name": "Head", "transform": { "position": [0, 1.7, 0] }, "components": [ { "type": "SphereCollider", "radius": 0.12 } ] },
          { "name": "Torso", "transform": { "position": [0, 1.2, 0] }, "components": [ { "type": "BoxCollider", "size": [0.4, 0.6, 0.3] } ] },
          { "name": "Arm", "transform": { "position": [0.3, 1.2, 0] }, "components": [ { "type": "BoxCollider", "size": [0.1, 0.5, 0.1] } ] } ] } ] })";
    Play(o);
    StepSeconds(1.0);  // the camera sits off its rest position by now
    struct Case {
        const char* aim;
        const char* expectedCollider;
    };
    const Case cases[] = {
        {R"("Target", "part": "head")", "Target/Head"},
        {R"("Target", "part": "body")", "Target/Body"},
        {R"({ "tag": "Civilian" }, "part": "head")", "Civilian/Head"},
        // A small head on a figure that is not a scene root, found by its name; the body is the
        // largest other collider.
        {R"("Roof/Guard", "part": "head")", "Roof/Guard/Head"},
        {R"("Roof/Guard", "part": "body")", "Roof/Guard/Torso"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WaitReady()) << c.aim;
        EXPECT_EQ(Run(std::string(R"({ "aimAt": )") + c.aim + R"( },
            { "call": { "object": "Player", "component": "FPSInputController", "method": "ShootbtnClick" } })"),
                  "")
            << c.aim;
        const eng::Collider* hit = Rifle(0).hit1.collider;
        ASSERT_NE(hit, nullptr) << c.aim;
        EXPECT_EQ(hit->gameObject().Path(), c.expectedCollider) << c.aim;
        EXPECT_FLOAT_EQ(View().rotationX, View().rotationXtemp);
        EXPECT_FLOAT_EQ(View().rotationY, View().rotationYtemp);
    }
}

TEST_F(AimAtStepTest, StepsThatCannotRunFailWithTheirReason) {
    SceneOptions o;
    o.extraObjects = R"({ "name": "Overhead", "transform": { "position": [0, 200, 1] },
        "components": [ { "type": "BoxCollider", "size": [1, 1, 1] } ] })";
    Play(o);
    struct Case {
        const char* step;
        const char* failure;
    };
    const Case cases[] = {
        {R"({ "aimAt": "Nobody", "part": "head" })", "step 0 (aimAt): no object Nobody"},
        {R"({ "aimAt": { "tag": "NoSuchTag" } })", "step 0 (aimAt): no object tag NoSuchTag"},
        {R"({ "aimAt": "Crate", "part": "head" })", "step 0 (aimAt): object Crate has no head collider"},
        {R"({ "aimAt": "Target", "part": "legs" })", "step 0 (aimAt): a part is \"head\" or \"body\""},
        {R"({ "aimAt": "Overhead" })", "step 0 (aimAt): the view limits keep the camera from facing Overhead"},
    };
    for (const Case& c : cases) {
        const std::string failure = Run(c.step);
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }
}

TEST_F(AimAtStepTest, SomethingInTheWayIsReportedNotFailed) {
    SceneOptions o;
    o.extraObjects = R"({ "name": "Glass", "layer": 26, "transform": { "position": [0, 2, 15] },
        "components": [ { "type": "BoxCollider", "size": [4, 4, 0.05] } ] })";
    Play(o);
    EXPECT_EQ(Run(R"({ "aimAt": "Target", "part": "head" })"), "");
    EXPECT_TRUE(log().Contains("aimAt: the aim ray meets Glass before Target/Head"));
}

// screenPoint reports where a part is on the screen, origin top left, without turning the view: the
// part aimed at sits at the centre, a part to the right of it and lower has a larger x and y.
TEST_F(AimAtStepTest, ScreenPointIsWhereThePartIsSeen) {
    Play({});
    ASSERT_TRUE(WaitReady());
    ASSERT_EQ(Run(R"({ "aimAt": "Target", "part": "head" }, { "screenPoint": "Target", "part": "head" },
                   { "screenPoint": "Target", "part": "body" })"),
              "");
    const float yaw = View().rotationX;
    float x = -1, y = -1, bodyY = -1;
    for (const eng::LogLine& line : log().Lines()) {
        char path[64] = {0}, ahead[8] = {0};
        float px = 0, py = 0;
        if (std::sscanf(line.text.c_str(), "screenPoint: %63s x %f y %f ahead %7s", path, &px, &py, ahead) != 4) continue;
        EXPECT_STREQ(ahead, "true") << line.text;
        if (std::string(path) == "Target/Head") x = px, y = py;
        if (std::string(path) == "Target/Body") bodyY = py;
    }
    const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
    EXPECT_NEAR(x, w / 2, 1.0f);
    EXPECT_NEAR(y, h / 2, 1.0f);
    // The test scene's body collider sits below the head.
    EXPECT_GT(bodyY, y + 1.0f);
    EXPECT_EQ(View().rotationX, yaw) << "screenPoint turned the view";
    EXPECT_NE(Run(R"({ "screenPoint": "Nobody" })").find("no object Nobody"), std::string::npos);
}

}  // namespace
}  // namespace weapon_test
