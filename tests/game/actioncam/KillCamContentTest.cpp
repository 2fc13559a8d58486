// The kill camera's look-at and its content: the shipped template's camera and the clip that
// carries it around the bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/RenderComponents.h"
#include "game/actioncam/myActionCam.h"
#include "game/actioncam/smoothlookAtCS.h"
#include "tests/game/actioncam/ActionCamTestScene.h"

namespace actioncam_test {
namespace {

using eng::Vector3;

class LookAt : public ActionCamFixture {
protected:
    void LoadLook(bool smooth, float damping, bool withTarget = true) {
        LoadString(R"({ "name": "Look", "objects": [
            { "name": "Target", "transform": { "position": [10, 0, 0] } },
            { "name": "Eye", "components": [ { "type": "smoothlookAtCS", "smooth": )" + std::string(smooth ? "true" : "false") +
                   R"(, "damping": )" + std::to_string(damping) + (withTarget ? R"(, "target": "Target")" : "") + " } ] } ] }");
    }
    /// Degrees between the eye's forward and the direction to the target.
    float AngleOff() {
        const Vector3 f = Find("Eye")->transform().forward();
        const Vector3 to = eng::math::Normalized(Find("Target")->transform().position() - Find("Eye")->transform().position());
        return std::acos(std::clamp(glm::dot(f, to), -1.0f, 1.0f)) * eng::math::kRad2Deg;
    }
};

TEST_F(LookAt, WithoutSmoothingTheEyeFacesTheTargetAtOnce) {
    LoadLook(false, 1.0f);
    Step();
    EXPECT_NEAR(AngleOff(), 0.0f, 0.05f);
}

TEST_F(LookAt, SmoothingTurnsByFrameTimeTimesDampingPerFrame) {
    struct Row {
        float damping;
        int frames;
        float expectedAngle;  ///< slerp keeps (1 - dt x damping) of the angle each frame
    };
    const float dt = 1.0f / 60.0f;
    for (const Row& row : {Row{1.0f, 1, 90.0f * (1 - dt)}, Row{6.0f, 1, 90.0f * (1 - 6 * dt)},
                           Row{6.0f, 30, 90.0f * std::pow(1 - 6 * dt, 30.0f)}}) {
        SCOPED_TRACE(row.damping);
        LoadLook(true, row.damping);
        Step(row.frames);
        EXPECT_NEAR(AngleOff(), row.expectedAngle, 0.1f);
    }
}

TEST_F(LookAt, WithoutATargetNothingTurns) {
    LoadLook(true, 60.0f, false);
    Step(10);
    EXPECT_NEAR(AngleOff(), 90.0f, 1e-3f);
}

// Every pose of the clip, keys and the stretches between them, looks at the bullet (the local
// origin) and stays behind it, so the bullet stays in the middle of the picture and the camera
// never crosses its path.
using KillCamContent = ActionCamFixture;

TEST_F(KillCamContent, EveryPoseOfTheClipLooksAtTheBulletFromBehind) {
    eng::LoadReport report;
    std::shared_ptr<const eng::AnimationClip> clip = eng::AnimationClip::LoadFile("clips/camera/actionCamAnim.json", report);
    ASSERT_NE(clip, nullptr) << report.Summary();
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
    EXPECT_EQ(clip->name, "actionCamAnim");
    EXPECT_FALSE(clip->loop);
    const eng::ClipTrack* track = clip->FindTrack("");
    ASSERT_NE(track, nullptr);
    // The speed 30 / distance spends about 0.05 clip seconds in flight on the shortest shots.
    EXPECT_LE(clip->length, 0.06f);
    for (int i = 0; i <= 40; ++i) {
        const float t = clip->length * static_cast<float>(i) / 40.0f;
        const Vector3 p = track->SamplePosition(t);
        const Vector3 forward = track->SampleRotation(t) * Vector3{0, 0, 1};
        const float off = std::acos(std::clamp(glm::dot(forward, eng::math::Normalized(-p)), -1.0f, 1.0f)) * eng::math::kRad2Deg;
        EXPECT_LT(off, 3.0f) << "at " << t;
        EXPECT_LT(p.z, 0.0f) << "at " << t;
        EXPECT_GT(glm::length(p), 0.3f) << "at " << t;
    }
}

TEST_F(KillCamContent, TheCinematicBulletCarriesTheKillCamera) {
    LoadString(R"({ "name": "T", "objects": [ { "instance": "templates/Bullet_Cinematic.json", "name": "Shot" } ] })");
    eng::GameObject* cam = Find("Shot/Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->tag(), "myActionCam");
    ASSERT_NE(cam->GetComponent<eng::Camera>(), nullptr);
    EXPECT_TRUE(cam->GetComponent<eng::Camera>()->enabled());
    EXPECT_NE(cam->GetComponent<eng::AudioListener>(), nullptr);
    EXPECT_NE(cam->GetComponent<myActionCam>(), nullptr);
    auto* player = cam->GetComponent<eng::Animation>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->HasClip("actionCamAnim"));
    auto* look = cam->GetComponent<smoothlookAtCS>();
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->damping, 1.0f);
    EXPECT_TRUE(look->smooth);
    EXPECT_EQ(look->target.Get(), &Find("Shot")->transform());
}

}  // namespace
}  // namespace actioncam_test
