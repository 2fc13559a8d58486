// The kill camera: its step sequence in time scales, physics steps and real time, the approach,
// the restore, and the saved camera and listener states.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/RenderComponents.h"
#include "game/actioncam/myActionCam.h"
#include "tests/game/actioncam/ActionCamTestScene.h"

namespace actioncam_test {
namespace {

using eng::Time;

// Both helpers dereference the lookup unchecked, so the path must name an existing object with
// that component.
bool CamOn(KillCamFixture& f, const std::string& path) { return f.Get<eng::Camera>(path)->enabled(); }
bool EarOn(KillCamFixture& f, const std::string& path) { return f.Get<eng::AudioListener>(path)->enabled(); }

class KillCam : public KillCamFixture {
protected:
    // Null once the camera object is gone, which the tests take as the end of the kill camera. The
    // lookup goes through CamObject, so it still finds the camera after it has left the bullet for
    // the scene root.
    myActionCam* Cam() { return CamObject() ? CamObject()->GetComponent<myActionCam>() : nullptr; }
    float BulletZ() { return Find("Bullet")->transform().position().z; }
    // The flight component is disabled in the scene, so its being enabled marks the launch.
    bool Launched() { return Get<FakeFlight>("Bullet")->enabled(); }
};

TEST_F(KillCam, TimeScalesFollowTheStepsWithTheShortPhysicsStepUntilTheSettle) {
    LoadKillCam();
    struct Sample {
        float scale, step, maxFrameStep;
    };
    std::vector<Sample> frames;
    // At 60 frames per second this allows 30 s, so a camera that does not end fails the assertion
    // below instead of hanging the run.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Step();
        // Leaves before recording, because in the frame that ends the camera the normal settings
        // are back and its 0.44444 would fail the check for 0.33333.
        if (!Cam()) break;
        frames.push_back({Time::timeScale(), Time::fixedDeltaTime(), Time::maximumDeltaTime()});
    }
    ASSERT_EQ(Cam(), nullptr) << "the kill camera never ended";

    // Runs of equal scales collapse into one entry each, so the comparison tests the order of the
    // phases and not their length in frames. The closing 1.0 is read after the loop, as no
    // recorded frame holds it.
    std::vector<float> scales;
    for (const Sample& f : frames)
        if (scales.empty() || scales.back() != f.scale) scales.push_back(f.scale);
    scales.push_back(Time::timeScale());
    EXPECT_EQ(scales, (std::vector<float>{0.01f, 0.05f, 0.07f, 0.7f, 1.0f}));

    // 0.001 s physics steps from the switch to the settle step, which comes 1 game second into
    // the 0.7 phase; 0.03 s for the last 2 game seconds.
    std::vector<float> recoverSteps;
    // Scales below 0.5 belong to the slow phases and must keep the short step. The 0.7 phase
    // changes its step midway, so there the distinct values are collected in order.
    for (const Sample& f : frames) {
        EXPECT_FLOAT_EQ(f.maxFrameStep, 0.33333f);
        if (f.scale < 0.5f) EXPECT_FLOAT_EQ(f.step, 0.001f) << "time scale " << f.scale;
        else if (recoverSteps.empty() || recoverSteps.back() != f.step) recoverSteps.push_back(f.step);
    }
    EXPECT_EQ(recoverSteps, (std::vector<float>{0.001f, 0.03f}));

    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.03f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.44444f);
}

TEST_F(KillCam, TheBulletCreepsForAboutThreeRealSecondsThenFliesAtTimeScaleFiveHundredths) {
    LoadKillCam();
    const double t0 = Time::realtimeSinceStartup();
    auto real = [&] { return Time::realtimeSinceStartup() - t0; };

    // Ends just short of the 1 s mark. At time scale 0.01 that second is 0.01 game seconds, and
    // the creep then lasts 0.02 more, which at 100 units per game second gives the 2 units checked
    // at the launch.
    StepSeconds(0.95);
    EXPECT_FLOAT_EQ(BulletZ(), 0.0f) << "nothing moves before the creep starts, 1 s of real time in";
    EXPECT_FALSE(Cam()->startBool);
    StepSeconds(1.05);  // 2 s real: one second of creep at 100 units per game second x 0.01
    EXPECT_TRUE(Cam()->startBool);
    EXPECT_NEAR(BulletZ(), 1.0f, 0.05f);
    EXPECT_FALSE(Launched());

    ASSERT_TRUE(StepUntilFrame([&] { return Launched(); }));
    EXPECT_NEAR(real(), 3.0, 0.05) << "the launch comes 0.03 game seconds after the switch";
    EXPECT_NEAR(BulletZ(), 2.0f, 0.05f) << "the creep covers 2 units";
    EXPECT_FALSE(Cam()->startBool);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.001f);

    // Flying: 1500 units per game second at 0.05 is 75 per real second.
    const float z = BulletZ();
    // Half a second at 75 units per second is 37.5. The tolerance of 1.5 allows for one frame of
    // flight, 75 / 60 = 1.25.
    StepSeconds(0.5);
    EXPECT_NEAR(BulletZ() - z, 37.5f, 1.5f);
}

TEST_F(KillCam, DetachesWithinFourUnitsOfTheEnemyAndRestoresAboutThreeGameSecondsLater) {
    KillCamScene near;
    near.targetDistance = 60.0f;
    LoadKillCam(near);
    ASSERT_TRUE(StepUntilFrame([&] { return Cam() && Cam()->once; }));
    // The pointer is kept across the later steps, since detaching moves the same object to the
    // scene root rather than making a new one.
    eng::GameObject* cam = CamObject();
    const eng::Vector3 target = Find("Target")->transform().position();
    const float d = eng::math::Distance(cam->transform().position(), target);
    EXPECT_LE(d, 4.0f);
    EXPECT_GT(d, 4.0f - 1.3f) << "the first frame within 4 units, one frame of flight at most";
    EXPECT_FLOAT_EQ(Cam()->distance, d);
    EXPECT_EQ(cam->transform().parent(), nullptr);
    EXPECT_FALSE(cam->GetComponent<eng::Animation>()->enabled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.07f);

    // Detached, the camera stays where it was while the bullet flies on.
    const eng::Vector3 at = cam->transform().position();
    const double gameAtApproach = Time::time();
    Step(5);
    // The comparison is exact on purpose: with its parent gone and its clip disabled, the camera
    // must not drift at all.
    EXPECT_EQ(CamObject()->transform().position(), at);

    ASSERT_TRUE(StepUntilFrame([&] { return Cam() == nullptr; }));
    // The 0.7 phase takes 1 game second up to the settle and 2 after it, which leaves 0.03 for the
    // 0.07 phase. A frame at 0.7 is about 0.012 game seconds, so the tolerance is between two and
    // three frames.
    EXPECT_NEAR(Time::time() - gameAtApproach, 3.03, 0.03);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(KillCam, TheClipPlaysFasterAsTheTargetNears) {
    LoadKillCam();
    Step();
    auto* clip = CamObject()->GetComponent<eng::Animation>()->State("actionCamAnim");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->enabled);
    // The camera starts 0.8 behind the bullet, so the target at z 80 is 80.8 away; the 0.12 of
    // height hardly counts. The speed is then about 0.37.
    EXPECT_NEAR(clip->speed, 30.0f / 80.8f, 0.01f);
    ASSERT_TRUE(StepUntilFrame([&] { return Cam()->distance < 20.0f; }));
    EXPECT_NEAR(clip->speed, 30.0f / Cam()->distance, 1e-4f);
    // The clip moves the camera around the bullet: it is no longer at its template pose.
    EXPECT_GT(CamObject()->transform().localPosition().x, 0.1f);
}

TEST_F(KillCam, WithoutAnEnemyTheDistanceStaysUnmeasuredAndTheCameraRidesTheBulletOn) {
    KillCamScene noEnemy;
    noEnemy.enemySet = false;
    LoadKillCam(noEnemy);
    ASSERT_TRUE(StepUntilFrame([&] { return Launched(); }));
    // Two seconds at 75 units per second carry the bullet 150 units, far beyond the target at z
    // 80, so a camera that did measure would have detached by now.
    StepSeconds(2.0);
    ASSERT_NE(Cam(), nullptr);
    // An unmeasured distance stays at 50, above the limit of 4, so the approach does not begin.
    EXPECT_FLOAT_EQ(Cam()->distance, 50.0f);
    EXPECT_FALSE(Cam()->once);
    EXPECT_EQ(CamObject()->transform().parent(), &Find("Bullet")->transform());
}

TEST_F(KillCam, TheSwitchTurnsEveryOtherCameraAndEveryListenerOffAndTheRestorePutsThemBack) {
    LoadKillCam();
    Step();
    EXPECT_FALSE(CamOn(*this, "View"));
    EXPECT_FALSE(EarOn(*this, "View"));
    EXPECT_FALSE(CamOn(*this, "Weapon"));
    EXPECT_FALSE(CamOn(*this, "Spare"));
    EXPECT_TRUE(CamOn(*this, "Bullet/Camera"));
    EXPECT_FALSE(EarOn(*this, "Bullet/Camera")) << "every listener is switched off, the kill camera's too";
    // The saved lists run parallel to cams, here View, Weapon, Spare and the kill camera. Weapon
    // has no listener, yet it holds a false entry so that the indices still match.
    ASSERT_EQ(Cam()->cams.size(), 4u);
    EXPECT_EQ(Cam()->cameraEnabledTemp, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(Cam()->audiolistenerEnabledTemp, (std::vector<bool>{true, false, false, true}));

    Cam()->CameraRestore();
    EXPECT_TRUE(CamOn(*this, "View"));
    EXPECT_TRUE(EarOn(*this, "View"));
    EXPECT_TRUE(CamOn(*this, "Weapon"));
    EXPECT_FALSE(CamOn(*this, "Spare")) << "a camera that was off stays off";
    EXPECT_FALSE(EarOn(*this, "Spare"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.03f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.44444f);
    // The restore itself leaves the camera object in place for the checks above; it is gone after
    // the next step.
    Step();
    EXPECT_EQ(CamObject(), nullptr);
    EXPECT_EQ(eng::Camera::main(), Get<eng::Camera>("View"));
}

TEST_F(KillCam, WhenTheCameraCountChangedNothingIsRestoredButTheCameraStillEndsAndTimeComesBack) {
    LoadKillCam();
    Step();
    // Leaves three cameras against four saved states, so the saved entries no longer match and
    // View stays off. The time settings do not depend on that match and come back all the same.
    eng::Destroy(Find("Weapon"));
    ASSERT_TRUE(StepUntilFrame([&] { return Cam() == nullptr; }));
    EXPECT_FALSE(CamOn(*this, "View"));
    EXPECT_FALSE(EarOn(*this, "View"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.03f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.44444f);
}

TEST_F(KillCam, ABulletThatEndsBeforeTheApproachGivesTheViewAndNormalTimeBack) {
    // A long frame (or an obstacle) can end the bullet before its camera came within 4 units of
    // the enemy; the camera goes down with it.
    LoadKillCam();
    ASSERT_TRUE(StepUntilFrame([&] { return Launched(); }));
    Step(10);
    // Ten frames of flight cover about 12.5 units, so the bullet is near z 14.5 with the target at
    // 80. This confirms that the early end is being tested and not the normal approach.
    ASSERT_FALSE(Cam()->once);
    eng::Destroy(Find("Bullet"));
    Step();
    EXPECT_EQ(CamObject(), nullptr);
    EXPECT_TRUE(CamOn(*this, "View"));
    EXPECT_TRUE(EarOn(*this, "View"));
    EXPECT_TRUE(CamOn(*this, "Weapon"));
    EXPECT_FALSE(CamOn(*this, "Spare"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.03f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 0.44444f);
    Step(3);  // the views keep working afterwards
    EXPECT_EQ(eng::Camera::main(), Get<eng::Camera>("View"));
}

}  // namespace
}  // namespace actioncam_test
