// The view controller: smoothing against the time scale, limits, recoil, camera kicks, the turn
// the rifle's sway follows, and the operations that do nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/weapon/WeaponTestScene.h"

namespace weapon_test {
namespace {

// These tests drive the view controller through frames and compare its angles with hand-worked
// values. Input moves the target angles rotationXtemp and rotationYtemp, and each frame rotationX
// and rotationY close part of the gap, scaled by the time scale. Recoil (stunY) and the camera
// kick are separate offsets that fade on their own and leave the aim alone. Expected values depend
// on the exact number of frames, so the place of a Step matters as much as the call before it.
// ClampAngle is tested alone, without a scene: one turn is added or removed at most, then the
// limits apply.
TEST(ClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    // 725 shows the single wrap: 725 - 360 = 365, still too large, so it clamps to 360. -400
    // becomes -40, inside its limits, and -360 is left unwrapped.
    const Case cases[] = {
        {30, -60, 60, 30},     {90, -60, 60, 60},      {-90, -60, 60, -60},  {-370, -360, 360, -10},
        {370, -360, 360, 10},  {-400, -60, 60, -40},   {725, -360, 360, 360}, {-360, -360, 360, -360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FPSController::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

class ViewTest : public WeaponFixture {
public:
    /// Pitch of the look pivot (positive up) from its forward direction.
    float PivotPitch() {
        // For a unit vector the y part is the sine of the pitch, so the arcsine gives it back
        // within -90 to 90 degrees.
        const eng::Vector3 f = View().LookPivot().transform().forward();
        return std::asin(f.y) * eng::math::kRad2Deg;
    }
};

TEST_F(ViewTest, ViewFollowsItsTargetByTheTimeScale) {
    struct Case {
        float timeScale;
        float afterOneFrame;  // yaw after one frame towards a target of 30 degrees
    };
    // A frame closes a third of the gap times the time scale: 30 / 3 = 10 at full speed, 1 at a
    // tenth, nothing at 0.
    for (const Case& c : {Case{1.0f, 10.0f}, Case{0.1f, 1.0f}, Case{0.0f, 0.0f}}) {
        Fresh();
        Play();
        FPSController& view = View();
        view.rotationXtemp = 30.0f;
        eng::Time::SetTimeScale(c.timeScale);
        Step();
        EXPECT_NEAR(view.rotationX, c.afterOneFrame, 1e-4f) << c.timeScale;
        Step(30);
        if (c.timeScale == 0.0f) EXPECT_FLOAT_EQ(view.rotationX, 0.0f);  // stands still while paused
        else EXPECT_GT(view.rotationX, c.afterOneFrame);
        // The time scale is global, so it is put back before the next case or test.
        eng::Time::SetTimeScale(1.0f);
    }
}

TEST_F(ViewTest, LookInputMovesTheTargetsBySensitivityAndTheRifleMultiplier) {
    Play();
    FPSController& view = View();
    view.Aim({1.0f, -0.5f});
    Step();  // the controller reads the input before the touch controls write this frame's
    // 15 degrees of target per unit of input: 1 gives 15 and -0.5 gives -7.5.
    EXPECT_FLOAT_EQ(view.rotationXtemp, 15.0f);
    EXPECT_FLOAT_EQ(view.rotationYtemp, -7.5f);
    Controls().ZoombtnClick();
    Step();  // the rifle writes its zoomed multiplier (MouseSensitiveZoom)
    const float mult = view.sensitivityXMult;
    EXPECT_NE(mult, 1.0f);
    view.Aim({1.0f, 0.0f});
    Step();
    EXPECT_NEAR(view.rotationXtemp, 15.0f + 15.0f * mult, 1e-4f);
}

TEST_F(ViewTest, TargetBeyondALimitIsPulledBackSoReversingActsAtOnce) {
    SceneOptions o;
    o.controllerFields = R"("maximumX": 90)";
    Play(o);
    FPSController& view = View();
    // Both targets lie well outside the limits of 90 and 60; once the view reaches a limit the
    // target must be set back to it.
    view.rotationXtemp = 300.0f;
    view.rotationYtemp = 100.0f;
    ASSERT_TRUE(StepUntil([&] { return view.rotationX >= 90.0f && view.rotationY >= 60.0f; }, 2.0));
    EXPECT_FLOAT_EQ(view.rotationXtemp, 90.0f);
    EXPECT_FLOAT_EQ(view.rotationYtemp, 60.0f);
    view.rotationXtemp -= 30.0f;
    view.rotationYtemp -= 30.0f;
    Step();
    // A third of the 30 degree step back: 90 - 10 = 80, and likewise 60 - 10 = 50. Had the yaw
    // target stayed at 300, taking 30 off would not have moved the view at all.
    EXPECT_FLOAT_EQ(view.rotationX, 80.0f);
    EXPECT_FLOAT_EQ(view.rotationY, 50.0f);
}

TEST_F(ViewTest, RecoilLiftsTheViewAndLosesATwentiethPerFrame) {
    Play();
    FPSController& view = View();
    view.Stun(10.0f);
    Step();
    EXPECT_FLOAT_EQ(view.stunY, 9.5f);
    EXPECT_NEAR(PivotPitch(), 9.5f, 1e-3f);
    Step(9);
    // Ten frames in all, counting the first, so 10 * 0.95^10, about 6 degrees.
    EXPECT_NEAR(view.stunY, 10.0f * std::pow(0.95f, 10.0f), 1e-4f);
    EXPECT_NEAR(PivotPitch(), view.stunY, 1e-3f);
    EXPECT_FLOAT_EQ(view.rotationY, 0.0f);  // the aim itself does not move
}

TEST_F(ViewTest, ShotKicksTheViewUpByTheRifleKickPower) {
    Play();
    View().SetView(0, 20);
    Controls().ShootbtnClick();
    // Read straight after the click; a frame in between would already have taken a twentieth off.
    EXPECT_FLOAT_EQ(View().stunY, Rifle(0).KickPower);
}

TEST_F(ViewTest, CameraKickFadesOutInTheFixedStepOnly) {
    Play();
    FPSController& view = View();
    eng::Transform& cam = ViewCamera().transform();
    view.CameraForceRotation({0, 0, 20});
    eng::Time::SetTimeScale(0.0f);
    Step(20);  // no fixed steps at time scale 0
    EXPECT_EQ(view.localCameraRotationOffset, (eng::Vector3{0, 0, 20}));
    eng::Time::SetTimeScale(1.0f);
    // The fade is counted in fixed steps, whose number need not equal the 30 frames, so the
    // formula below uses the measured count.
    const uint64_t steps = eng::Time::fixedStepCount();
    Step(30);
    const int n = static_cast<int>(eng::Time::fixedStepCount() - steps);
    ASSERT_GT(n, 10);
    // Each fixed step keeps 1 - 0.09 = 0.91 of the offset.
    EXPECT_NEAR(view.localCameraRotationOffset.z, 20.0f * std::pow(1.0f - 0.03f * 3.0f, n), 1e-3f);
    EXPECT_GT(eng::math::Angle(cam.localRotation(), eng::math::Identity()), 0.5f);  // the camera rolled
    StepSeconds(4.0);
    EXPECT_LT(std::fabs(view.localCameraRotationOffset.z), 0.01f);
    EXPECT_LT(eng::math::Angle(cam.localRotation(), eng::math::Identity()), 0.05f);  // settled back
}

TEST_F(ViewTest, TurnSinceTheLastFrameIsTheShortWayRound) {
    Play();
    FPSController& view = View();
    // A yaw of -1 is 359 in world angles. The frame that follows makes it the previous direction,
    // so the next turn crosses zero, where a plain difference would give -357.
    view.SetView(-1.0f, 0.0f);
    Step();
    view.SetView(2.0f, 0.0f);
    Step();
    EXPECT_NEAR(view.rotationDif.y, 3.0f, 1e-3f);  // 359 -> 2 degrees of world yaw
    Step();
    EXPECT_NEAR(view.rotationDif.y, 0.0f, 1e-3f);
}

TEST_F(ViewTest, MoveAndJumpMoveNothingAndBreathFollowsItsTarget) {
    Play();
    FPSController& view = View();
    const eng::Vector3 start = Find("Player")->transform().position();
    view.Move({1, 0, 1});
    view.Jump(true);
    Step(10);
    EXPECT_EQ(Find("Player")->transform().position(), start);
    Holder().HoldBreath(0);
    EXPECT_FLOAT_EQ(view.breathHolderValtarget, 0.0f);
    Step();
    // One frame after the target dropped to 0 the value is 0.9: it eases towards the target
    // instead of jumping.
    EXPECT_NEAR(view.breathHolderVal, 0.9f, 1e-5f);
}

TEST_F(ViewTest, SpeedBoostReturnsTowardsOne) {
    Play();
    FPSController& view = View();
    view.Boost(3.0f);
    Step();
    // The boost falls by 2 per second, so one frame of 1/60 s leaves about 2.967.
    EXPECT_NEAR(view.motor->speedBoost, 3.0f - 2.0f / 60.0f, 1e-4f);
}

TEST_F(ViewTest, WeaponCameraIsOffWhileTheScopeIsUp) {
    Play();
    eng::Camera* weaponCamera = Get<eng::Camera>("Player/WeaponCamera");
    EXPECT_TRUE(weaponCamera->enabled());
    Controls().ZoombtnClick();
    Step();
    EXPECT_FALSE(weaponCamera->enabled());
    Controls().ZoombtnClick();
    Step();
    EXPECT_TRUE(weaponCamera->enabled());
}

TEST_F(ViewTest, FacingAPointAimsTheRayFromTheCamera) {
    Play();
    StepSeconds(2.0);  // the camera has moved off its rest position (settle)
    for (const char* part : {"Target/Head", "Civilian/Head", "Wounded/Body", "Crate"}) {
        Face(part);
        eng::RaycastHit hit;
        const eng::Transform& cam = ViewCamera().transform();
        // The ray starts at the camera, which is off its rest position by now, so facing must aim
        // from where the camera really is.
        ASSERT_TRUE(eng::Physics::Raycast(cam.position(), cam.forward(), hit)) << part;
        EXPECT_EQ(hit.collider->gameObject().Path(), part);
    }
    // Straight up is beyond the pitch limit.
    EXPECT_GT(View().FaceTowards(ViewCamera().transform().position() + eng::Vector3{0, 100, 1}), 1.0f);
    // The call returned the angle still missing, more than 1 degree, and left the pitch at its
    // limit of 60.
    EXPECT_FLOAT_EQ(View().rotationY, 60.0f);
}

}  // namespace
}  // namespace weapon_test
