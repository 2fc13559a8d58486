// The scene action camera and its presets: choosing a preset per bullet, the binding in the
// scenes that use it, what each preset does on a detection and a hit, the saved camera states and
// the camera's collision ray.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioListener.h"
#include "engine/render/RenderComponents.h"
#include "game/actioncam/AP_BulletFollowPreset.h"
#include "game/actioncam/AP_FastHit.h"
#include "game/actioncam/AP_HitSlowPreset.h"
#include "game/actioncam/AP_SlowHitPreset.h"
#include "game/actioncam/AS_ActionCamera.h"
#include "game/bullet/AS_Bullet.h"
#include "game/bullet/AS_BulletHiter.h"
#include "tests/game/actioncam/ActionCamTestScene.h"

namespace actioncam_test {
namespace {

using eng::Time;
using eng::Vector3;

// The action camera at the origin looking along +z with its own (switched-off) camera and
// listener; the four presets; a bullet at (0, 1, 0) flying along +x (its right is -z); a figure
// whose head receiver sits at (20, 1, 0).
std::string Scene(const std::string& name, int presetIndex, const std::string& extra = "") {
    // The order of ActionPresets gives PresetIndex its meaning: 0 Follow, 1 Fast, 2 HitSlow, 3
    // SlowHit. AS_Bullet is disabled because the tests call the presets themselves, with the
    // bullet serving as a position and a direction.
    return R"({ "name": ")" + name + R"(", "objects": [
    { "name": "View", "tag": "MainCamera", "components": [ { "type": "Camera" }, { "type": "AudioListener" } ] },
    { "name": "AS_ActionCamera", "components": [
        { "type": "Camera", "enabled": false }, { "type": "AudioListener", "enabled": false },
        { "type": "AS_ActionCamera", "PresetIndex": )" + std::to_string(presetIndex) + R"(,
          "ActionPresets": ["Presets/Follow", "Presets/Fast", "Presets/HitSlow", "Presets/SlowHit"] } ] },
    { "name": "Presets", "children": [
        { "name": "Follow", "components": [ { "type": "AP_BulletFollowPreset" } ] },
        { "name": "Fast", "components": [ { "type": "AP_FastHit" } ] },
        { "name": "HitSlow", "components": [ { "type": "AP_HitSlowPreset" } ] },
        { "name": "SlowHit", "components": [ { "type": "AP_SlowHitPreset" } ] } ] },
    { "name": "Bullet", "tag": "Bullet", "transform": { "position": [0, 1, 0], "rotation": [0, 90, 0] },
      "components": [ { "type": "AS_Bullet", "enabled": false } ] },
    { "name": "Figure", "transform": { "position": [20, 0, 0] }, "children": [
        { "name": "Head", "transform": { "position": [0, 1, 0] },
          "components": [ { "type": "SphereCollider", "radius": 0.2 }, { "type": "Hit_Head" } ] } ] })" +
           (extra.empty() ? "" : ",\n" + extra) + "\n] }";
}

// The accessors look objects up afresh on each call, so a test that loads a scene per table row
// does not keep hold of an object from the row before.
class ActionCamera : public ActionCamFixture {
protected:
    // The name becomes the scene's name as well as the file's, and the camera binds its presets by
    // scene name. The default "Level1" is one of the names that bind.
    void LoadCamera(int presetIndex = 0, const std::string& name = "Level1", const std::string& extra = "") {
        LoadString(Scene(name, presetIndex, extra), name + ".json");
    }
    AS_ActionCamera& Cam() { return *Get<AS_ActionCamera>("AS_ActionCamera"); }
    AS_Bullet* Bullet() { return Get<AS_Bullet>("Bullet"); }
    AS_BulletHiter* Head() { return Get<AS_BulletHiter>("Figure/Head"); }
    Vector3 CamPosition() { return Find("AS_ActionCamera")->transform().position(); }
    // Equals the head's world position: the figure's (20, 0, 0) plus the head's local (0, 1, 0).
    const Vector3 kImpact{20, 1, 0};
};

// Compares axis by axis, so a failure shows which component is off.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(ActionCamera, GetPresetsDrawsAPresetPerBulletUnlessTheIndexNamesOne) {
    struct Row {
        int presetIndex;
        int fixed;  ///< the index every bullet gets, or -1 for a random draw
    };
    // Four presets make 0 to 3 valid. 4 is the first index past the end, and -1 and -2 lie below
    // the start; an index outside the range means a random draw rather than a failure.
    const Row rows[] = {{-1, -1}, {4, -1}, {9, -1}, {-2, -1}, {0, 0}, {2, 2}, {3, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE("PresetIndex " + std::to_string(row.presetIndex));
        LoadCamera(row.presetIndex);
        // Declared inside the row because each load creates new presets; pointers from an earlier
        // scene would spoil the count.
        std::set<AS_ActionPreset*> seen;
        for (int bullet = 0; bullet < 40; ++bullet) {
            AS_ActionPreset* p = Cam().GetPresets();
            ASSERT_NE(p, nullptr);
            seen.insert(p);
            if (row.fixed >= 0) {
                EXPECT_EQ(p, Cam().ActionPresets[static_cast<size_t>(row.fixed)].Get());
            }
        }
        if (row.fixed < 0) {
            // Asking for three rather than all four keeps the test steady. With even odds, 40
            // draws miss some preset about once in 25,000 runs, but show two or fewer only about 5
            // times in 10^12.
            EXPECT_GE(seen.size(), 3u) << "40 random draws from 4 presets";
        }
        for (AS_ActionPreset* p : seen) {
            bool listed = false;
            for (auto& ref : Cam().ActionPresets) listed = listed || ref.Get() == p;
            EXPECT_TRUE(listed);
        }
    }
}

TEST_F(ActionCamera, GetPresetsGivesNoneWithoutPresets) {
    // The default index 0 would name a preset in a full list, so the first check covers a fixed
    // index on an empty list and the second, with -1, covers the random draw.
    LoadCamera();
    Cam().ActionPresets.clear();
    EXPECT_EQ(Cam().GetPresets(), nullptr);
    Cam().PresetIndex = -1;
    EXPECT_EQ(Cam().GetPresets(), nullptr);
}

TEST_F(ActionCamera, StartRecordsTheTimeSettingsAndBindsThePresetsOnlyInLevel1AndLevel4) {
    struct Row {
        const char* scene;
        bool binds;
    };
    for (const Row& row : {Row{"Level1", true}, Row{"Level4", true}, Row{"Level6", false}, Row{"GamePlay", false}}) {
        SCOPED_TRACE(row.scene);
        // Both settings go in before the load because Start, which runs in the first Step, copies
        // them into the static initial values checked below.
        Time::SetFixedDeltaTime(0.02f);
        Time::SetMaximumDeltaTime(0.5f);
        LoadCamera(0, row.scene);
        Step();
        EXPECT_FLOAT_EQ(AS_ActionCamera::initialFixedTimeStep, 0.02f);
        EXPECT_FLOAT_EQ(AS_ActionCamera::initialDeltaTimeStep, 1.0f / 60.0f);
        EXPECT_FLOAT_EQ(AS_ActionCamera::initialMaximumDeltaTime, 0.5f);
        // Together with the Step above this comes to about 0.07 s, still short of the 0.1 s delay;
        // the next 0.1 s carries the scene well past it.
        StepSeconds(0.05);
        EXPECT_EQ(Get<AP_FastHit>("Presets/Fast")->ActionCam.Get(), nullptr) << "bound only after 0.1 s";
        StepSeconds(0.1);
        for (const char* preset : {"Presets/Follow", "Presets/Fast", "Presets/HitSlow", "Presets/SlowHit"})
            EXPECT_EQ(Get<AS_ActionPreset>(preset)->ActionCam.Get(), row.binds ? &Cam() : nullptr) << preset;
        // The camera's own MainCamera reference is filled under the same condition as the presets,
        // so in the other scenes it stays null too.
        EXPECT_EQ(Cam().MainCamera.Get(), row.binds ? Get<eng::Camera>("AS_ActionCamera") : nullptr);
    }
}

TEST_F(ActionCamera, APresetWithoutActionCamDoesNothing) {
    // "GamePlay" is a scene name that does not bind, which leaves ActionCam null in each preset.
    LoadCamera(0, "GamePlay");
    Step();
    AS_ActionCamera& cam = Cam();
    // These three start away from their resting values. On a bound camera the end of a bullet
    // clears both flags and sets the target scale to 1, so a preset that reached this camera would
    // show up in the checks.
    cam.InAction = true;
    cam.Follow = true;
    cam.timeScaleTarget = 0.5f;
    for (const char* path : {"Presets/Follow", "Presets/Fast", "Presets/HitSlow", "Presets/SlowHit"}) {
        SCOPED_TRACE(path);
        AS_ActionPreset* preset = Get<AS_ActionPreset>(path);
        ASSERT_EQ(preset->ActionCam.Get(), nullptr);
        // The five calls follow the order of a shot, from firing through detection and hit to the
        // bullet's end. No frame is stepped in between, so a change could come from the presets
        // alone.
        preset->Shoot(Find("Bullet"));
        preset->FirstDetected(Bullet(), Head(), kImpact);
        preset->TargetDetected(Bullet(), Head(), kImpact);
        preset->TargetHited(Bullet(), Head(), kImpact);
        preset->OnBulletDestroy();
        EXPECT_TRUE(cam.InAction);
        EXPECT_TRUE(cam.Follow);
        EXPECT_FALSE(cam.Detected);
        EXPECT_FALSE(cam.HitTarget);
        EXPECT_EQ(cam.ObjectLookAtRoot.Get(), nullptr);
        EXPECT_FLOAT_EQ(cam.timeScaleTarget, 0.5f);
        EXPECT_FALSE(cam.cameraTemp);
        ExpectNear(CamPosition(), Vector3{0, 0, 0});
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(Get<eng::Camera>("View")->enabled());
    }
}

// What each preset does when the bullet's look-ahead finds the head, then when it hits it.
TEST_F(ActionCamera, PresetsSlowTimeAndPlaceTheCameraOnDetectionAndHit) {
    struct Row {
        const char* preset;
        float detectScale;     ///< time scale after the detection (1: untouched)
        bool detectInAction;   ///< the detection shows the action camera
        bool movesOnDetect;
        // Read only when movesOnDetect is set; otherwise the camera is expected to remain at the
        // origin, where the scene puts it.
        Vector3 detectPosition;
        float hitScale;
    };
    // The positions follow from the flight along +x with right at -z. For Fast, the impact (20, 1,
    // 0) less 2 along x and plus 1 to the right gives (18, 1, -1). For HitSlow, the same offsets
    // from the bullet at (0, 1, 0) give (-2, 1, -1).
    const Row rows[] = {
        {"Presets/Follow", 0.05f, true, false, {}, 0.05f},
        {"Presets/Fast", 1.0f, false, true, {18, 1, -1}, 0.2f},  // beside the impact point, 2 back
        {"Presets/HitSlow", 0.08f, true, true, {-2, 1, -1}, 0.1f},  // beside the bullet, 2 back
        {"Presets/SlowHit", 0.08f, true, false, {}, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preset);
        // The time scale is static state, so each row sets it: the Fast row expects to find 1
        // untouched after its detection.
        Time::SetTimeScale(1.0f);
        LoadCamera();
        Step();
        // Binds the presets at once, which spares the test the 0.1 s wait; the assertion below
        // confirms it.
        Cam().ac();
        AS_ActionPreset* preset = Get<AS_ActionPreset>(row.preset);
        ASSERT_EQ(preset->ActionCam.Get(), &Cam());

        preset->TargetDetected(Bullet(), Head(), kImpact);
        EXPECT_FLOAT_EQ(Time::timeScale(), row.detectScale);
        // Fast places its camera at the detection but leaves the player's view on. The picture
        // changes over at the hit, hence the unconditional InAction check further down.
        EXPECT_EQ(Cam().InAction, row.detectInAction);
        EXPECT_EQ(Get<eng::Camera>("AS_ActionCamera")->enabled(), row.detectInAction);
        EXPECT_EQ(Get<eng::Camera>("View")->enabled(), !row.detectInAction);
        ExpectNear(CamPosition(), row.movesOnDetect ? row.detectPosition : Vector3{0, 0, 0});
        EXPECT_TRUE(Cam().Detected);
        // The receiver passed in is the head, while the recorded root is the figure above it.
        EXPECT_EQ(Cam().ObjectLookAtRoot.Get(), Find("Figure"));

        // No frame runs between the two calls, so the checks see what the preset set itself and
        // not the effect of an update.
        preset->TargetHited(Bullet(), Head(), kImpact);
        EXPECT_FLOAT_EQ(Time::timeScale(), row.hitScale);
        EXPECT_TRUE(Cam().InAction);
        EXPECT_TRUE(Cam().HitTarget);
        ExpectNear(Cam().PositionHit, kImpact);
        EXPECT_TRUE(Get<eng::AudioListener>("AS_ActionCamera")->enabled());
        EXPECT_FALSE(Get<eng::AudioListener>("View")->enabled());

        // Once the target is hit, a further detection changes nothing.
        Time::SetTimeScale(1.0f);
        const Vector3 at = CamPosition();
        // The impact is raised by 5 so that Fast, which places its camera from the impact point,
        // would jump to (18, 6, -1) if it reacted. For the other presets the time scale, just set
        // back to 1, would drop again.
        preset->TargetDetected(Bullet(), Head(), kImpact + Vector3{0, 5, 0});
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        ExpectNear(CamPosition(), at);
    }
}

TEST_F(ActionCamera, FastHitLooksAtTheImpactPointAndWatchesTheHitFromThere) {
    LoadCamera();
    Step();
    Cam().ac();
    auto* preset = Get<AP_FastHit>("Presets/Fast");
    // Both references are filled beforehand so that the detection can be seen to clear them. With
    // no object to look at, the fixed lookAtPosition holds the aim.
    Cam().ObjectLookAt = Find("Bullet");
    Cam().ObjectFollowing = Find("Bullet");
    preset->TargetDetected(Bullet(), Head(), kImpact);
    EXPECT_EQ(Cam().ObjectLookAt.Get(), nullptr);
    EXPECT_EQ(Cam().ObjectFollowing.Get(), nullptr);
    ExpectNear(Cam().lookAtPosition, kImpact);
    preset->TargetHited(Bullet(), Head(), kImpact);
    EXPECT_TRUE(Cam().Follow);
    EXPECT_FLOAT_EQ(Cam().TimeDuration, 3.0f);
    EXPECT_FLOAT_EQ(Cam().SlowTimeDuration, 3.0f);
    EXPECT_FLOAT_EQ(Cam().timeScaleTarget, 0.2f);
}

TEST_F(ActionCamera, BulletFollowStartsOneUnitBehindTheBulletAndFollowsIt) {
    LoadCamera();
    Step();
    Cam().ac();
    // Set first so that the check below proves Shoot clears it: firing alone does not start the
    // action.
    Cam().InAction = true;
    auto* preset = Get<AP_BulletFollowPreset>("Presets/Follow");
    preset->Shoot(Find("Bullet"));
    // The bullet is at (0, 1, 0) facing +x, so one unit behind it is (-1, 1, 0).
    ExpectNear(CamPosition(), Vector3{-1, 1, 0});
    EXPECT_FALSE(Cam().InAction);
    EXPECT_EQ(Cam().ObjectLookAt.Get(), Find("Bullet"));
    EXPECT_EQ(Cam().ObjectFollowing.Get(), Find("Bullet"));

    // The detection keeps Follow on for a duration of 10; the hit then turns it off, halves the
    // duration to 5 and swaps the followed object.
    preset->TargetDetected(Bullet(), Head(), kImpact);
    EXPECT_TRUE(Cam().Follow);
    EXPECT_FLOAT_EQ(Cam().TimeDuration, 10.0f);
    // The hit turns the camera to follow the struck part instead.
    preset->TargetHited(Bullet(), Head(), kImpact);
    EXPECT_FALSE(Cam().Follow);
    EXPECT_EQ(Cam().ObjectFollowing.Get(), Find("Figure/Head"));
    EXPECT_FLOAT_EQ(Cam().TimeDuration, 5.0f);
}

TEST_F(ActionCamera, SlowHitFollowsTheTargetLooksAtTheBulletAndLogsTheNames) {
    LoadCamera();
    Step();
    Cam().ac();
    auto* preset = Get<AP_SlowHitPreset>("Presets/SlowHit");
    preset->TargetDetected(Bullet(), Head(), kImpact);
    // Following and looking at are separate references: here the camera goes with the head while
    // it aims at the bullet, and the hit moves the aim to the head as well.
    EXPECT_EQ(Cam().ObjectFollowing.Get(), Find("Figure/Head"));
    EXPECT_EQ(Cam().ObjectLookAt.Get(), Find("Bullet"));
    EXPECT_FLOAT_EQ(Cam().SlowTimeDuration, 50.0f);
    EXPECT_TRUE(log().Contains("Head"));
    EXPECT_TRUE(log().Contains("Bullet"));
    preset->TargetHited(Bullet(), Head(), kImpact);
    EXPECT_EQ(Cam().ObjectLookAt.Get(), Find("Figure/Head"));
}

TEST_F(ActionCamera, TheBulletEndingWithoutAHitClearsTheActionAndGivesTheViewBack) {
    LoadCamera();
    Step();
    Cam().ac();
    auto* preset = Get<AP_HitSlowPreset>("Presets/HitSlow");
    preset->TargetDetected(Bullet(), Head(), kImpact);
    // Confirms that the detection really took the view over; without that, the checks after
    // OnBulletDestroy could pass on a camera that had not changed at all.
    ASSERT_TRUE(Cam().InAction);
    ASSERT_FALSE(Get<eng::Camera>("View")->enabled());
    preset->OnBulletDestroy();
    EXPECT_FALSE(Cam().InAction);
    EXPECT_FALSE(Cam().Detected);
    EXPECT_FALSE(Cam().Follow);
    EXPECT_EQ(Cam().ObjectLookAt.Get(), nullptr);
    EXPECT_EQ(Cam().ObjectFollowing.Get(), nullptr);
    EXPECT_EQ(Cam().ObjectLookAtRoot.Get(), nullptr);
    EXPECT_FALSE(Cam().cameraTemp);
    EXPECT_TRUE(Get<eng::Camera>("View")->enabled());
    EXPECT_TRUE(Get<eng::AudioListener>("View")->enabled());
    EXPECT_FALSE(Get<eng::Camera>("AS_ActionCamera")->enabled());
    // The target scale returns to 1 while the engine's time scale keeps the 0.08 set at the
    // detection. Code that ends an action through this path must not count on time being back to
    // normal when the call returns.
    EXPECT_FLOAT_EQ(Cam().timeScaleTarget, 1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.08f) << "the action camera stores the target scale only";
}

TEST_F(ActionCamera, AfterAHitTheBulletEndingKeepsTheAction) {
    LoadCamera();
    Step();
    Cam().ac();
    auto* preset = Get<AP_HitSlowPreset>("Presets/HitSlow");
    // The hit comes without a detection before it, which shows that the hit alone is enough to
    // take the view over. HitTarget is the difference from the test above: once it is set, the end
    // of the bullet leaves the action, the cameras and the target scale of 0.1 alone.
    preset->TargetHited(Bullet(), Head(), kImpact);
    preset->OnBulletDestroy();
    EXPECT_TRUE(Cam().InAction);
    EXPECT_TRUE(Cam().HitTarget);
    EXPECT_FALSE(Get<eng::Camera>("View")->enabled());
    EXPECT_FLOAT_EQ(Cam().timeScaleTarget, 0.1f);
}

TEST_F(ActionCamera, SwitchingTwiceKeepsTheFirstSavedStatesAndAChangedCameraCountRestoresNothing) {
    LoadCamera(0, "Level1", R"({ "name": "Extra", "components": [ { "type": "Camera" } ] })");
    Step();
    Cam().setTarget();
    Cam().setTarget();  // the second switch must not save the switched-off states over the first
    // Had the second switch saved again, View and Extra would have been stored as off and would
    // stay dark here. The action camera returns to off because that was its state before the first
    // switch.
    Cam().CameraRestore();
    EXPECT_TRUE(Get<eng::Camera>("View")->enabled());
    EXPECT_TRUE(Get<eng::Camera>("Extra")->enabled());
    EXPECT_FALSE(Get<eng::Camera>("AS_ActionCamera")->enabled());

    // A restore ends the earlier save, so this switch records the states anew, this time with
    // three cameras in the scene.
    Cam().setTarget();
    eng::Destroy(Find("Extra"));
    // The step carries out the destruction, which leaves two cameras against the states saved for
    // three.
    Step();
    Cam().ClearTarget();
    // The save is dropped even though nothing was put back, so View stays off and the action
    // camera stays on.
    EXPECT_FALSE(Cam().cameraTemp);
    EXPECT_FALSE(Get<eng::Camera>("View")->enabled());
    EXPECT_TRUE(Get<eng::Camera>("AS_ActionCamera")->enabled());
}

TEST_F(ActionCamera, TheCollisionRayPullsTheCameraInFrontOfAWallUnlessTheWallIsOnTheIgnoredLayer) {
    struct Row {
        const char* wall;  ///< JSON of the wall object, or empty
        float expectedZ;
    };
    // The wall is 1 deep around z 5, so its faces lie at 4.5 and 5.5. The expected 5.5 is the face
    // towards the look-at point at z 10, which puts the camera on the target's side of the wall.
    // On layer 11 the same wall is ignored and the camera keeps the requested z 0.
    const Row rows[] = {
        {R"({ "name": "Wall", "transform": { "position": [0, 0, 5] }, "components": [ { "type": "BoxCollider", "size": [4, 4, 1] } ] })", 5.5f},
        {R"({ "name": "Wall", "layer": 11, "transform": { "position": [0, 0, 5] }, "components": [ { "type": "BoxCollider", "size": [4, 4, 1] } ] })", 0.0f},
        {"", 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wall);
        std::string extra = R"({ "name": "Look", "transform": { "position": [0, 0, 10] } })";
        // Tests the first character, so the row with the empty string adds neither a wall nor a
        // stray comma to the object list.
        if (*row.wall) extra += std::string(",\n") + row.wall;
        LoadCamera(0, "Level1", extra);
        Step();
        Cam().ObjectLookAt = Find("Look");
        Cam().SetPosition(Vector3{0, 0, 0}, false);
        ExpectNear(Cam().lookAtPosition, Vector3{0, 0, 10});
        // The offset is the distance of 10 less 0.05. It is the same in each row, so a wall shows
        // in cameraPosition and not here.
        EXPECT_NEAR(Cam().CameraOffset.z, 9.95f, 1e-5f);
        ExpectNear(Cam().cameraPosition, Vector3{0, 0, row.expectedZ}, 1e-3f);
    }
}

TEST_F(ActionCamera, DirectionIsTheNormalizedDifference) {
    // The difference (3, 4, 0) has length 5, which gives (0.6, 0.8, 0). Equal points have length
    // 0, and the result must then be a zero vector and not the NaN a plain division would give.
    ExpectNear(AS_ActionCamera::Direction(Vector3{3, 4, 0}, Vector3{0, 0, 0}), Vector3{0.6f, 0.8f, 0});
    ExpectNear(AS_ActionCamera::Direction(Vector3{1, 1, 1}, Vector3{1, 1, 1}), Vector3{0, 0, 0});
}

}  // namespace
}  // namespace actioncam_test
