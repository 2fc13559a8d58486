// The human figure templates and the biker: they load cleanly, follow the rig and the collider and
// receiver layout the hit handling relies on, their animator graph and clips do what the mission
// run needs, a walker raises the end zone, and the biker falls off as a ragdoll that stays put.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Joints.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/Assets.h"
#include "game/bullet/AS_BulletHiter.h"
#include "game/events/testIK.h"
#include "game/mission/MovementAnimator.h"
#include "game/targets/Hit_Body.h"
#include "tests/game/events/EventsTestScene.h"

namespace figures_test {
namespace {

using eng::Collider;
using eng::GameObject;
using eng::Vector3;
using nlohmann::json;

enum class EKind { Target, Civilian };

struct FigureRow {
    const char* file;
    EKind kind;
    bool walker;
};

void PrintTo(const FigureRow& row, std::ostream* os) { *os << row.file; }

const FigureRow kFigures[] = {
    {"Figure_TargetStand.json", EKind::Target, false},        {"Figure_TargetStand_Dark.json", EKind::Target, false},
    {"Figure_TargetWalk.json", EKind::Target, true},          {"Figure_TargetWalk_Olive.json", EKind::Target, true},
    {"Figure_CivilianStand.json", EKind::Civilian, false},    {"Figure_CivilianStand_Blue.json", EKind::Civilian, false},
    {"Figure_CivilianStand_Green.json", EKind::Civilian, false}, {"Figure_CivilianWalk.json", EKind::Civilian, true},
    {"Figure_CivilianWalk_White.json", EKind::Civilian, true}, {"Figure_CivilianWalk_Pink.json", EKind::Civilian, true},
};

std::string SceneWith(const std::string& objects) { return json{{"name", "FigureTest"}, {"objects", json::parse("[" + objects + "]")}}.dump(); }

std::string Instance(const std::string& file, const std::string& name, Vector3 at = {0, 0, 0}, const std::string& extra = "") {
    json o = {{"instance", "templates/" + file}, {"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
    if (!extra.empty()) o.update(json::parse(extra));
    return o.dump();
}

const std::string kGround = R"({"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [100, 1, 100]},
                                "components": [{"type": "BoxCollider"}]})";

/// Angle between two rotations, degrees.
float AngleBetween(const eng::Quaternion& a, const eng::Quaternion& b) {
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, d)) * 57.29578f;
}

// [SECTION] Loading and layout

class FigureTemplate : public longshot::test::SceneFixture, public ::testing::WithParamInterface<FigureRow> {};

TEST_P(FigureTemplate, LoadsWithoutAnyProblem) {
    const eng::LoadReport report =
        eng::SceneBuilder::CheckFile(eng::AssetRoot() + "/templates/" + GetParam().file, eng::AssetRoot());
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
}

// The layout the hit handling and the mission run rely on: no collider on the root; the skeleton
// root "Bip001" a direct child; one head sphere with Hit_Head reporting to the root's Hit_Body;
// every other collider a body part with Hit_Normal; tags by kind; colliders on the default layer
// and on objects of their own (no mesh); the root's Hit_Body wired to its own animator and source.
TEST_P(FigureTemplate, FollowsTheRigAndTheHitLayout) {
    const FigureRow& row = GetParam();
    LoadString(SceneWith(Instance(row.file, "Figure")));
    GameObject* root = Find("Figure");
    ASSERT_NE(root, nullptr);
    const bool target = row.kind == EKind::Target;

    EXPECT_EQ(root->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(root->tag(), target ? "Untagged" : "Civilian");
    ASSERT_NE(root->FindChild("Bip001"), nullptr);
    auto* body = root->GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);  // kinematic: a walker raises end-zone triggers
    EXPECT_TRUE(body->isKinematic);

    auto* hb = root->GetComponent<Hit_Body>();
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(hb->EnemyAnim.Get(), root->GetComponent<eng::Animator>());
    EXPECT_NE(hb->EnemyAnim.Get(), nullptr);
    EXPECT_EQ(hb->audioSourceGo.Get(), root->GetComponent<eng::AudioSource>());
    EXPECT_NE(hb->audioSourceGo.Get(), nullptr);
    ASSERT_GE(hb->deathint, 0);
    ASSERT_LT(hb->deathint, static_cast<int>(hb->deathSound.size()));
    for (const auto& clip : hb->deathSound) EXPECT_TRUE(clip.get() != nullptr);
    EXPECT_EQ(hb->time2On, 0);
    EXPECT_FLOAT_EQ(hb->splineSpeed, 0.5f);
    EXPECT_EQ(hb->enemyIndicator.Get(), target ? root->FindChild("Indicator") : nullptr);
    if (target) {
        ASSERT_NE(hb->enemyIndicator.Get(), nullptr);
        EXPECT_TRUE(hb->enemyIndicator->activeSelf());
    }

    auto* follower = root->GetComponent<eng::SplineFollower>();
    auto* driver = root->GetComponent<MovementAnimator>();
    EXPECT_EQ(follower != nullptr, row.walker);
    EXPECT_EQ(driver != nullptr, row.walker);
    if (row.walker) {
        EXPECT_FALSE(follower->enabled());
        EXPECT_FALSE(driver->enabled());
        EXPECT_EQ(hb->splineAnim.Get(), follower);
    }

    int heads = 0, parts = 0;
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) {
        GameObject& go = c->gameObject();
        SCOPED_TRACE(go.Path());
        EXPECT_EQ(go.layer(), 0);
        EXPECT_FALSE(c->isTrigger);
        EXPECT_EQ(go.GetComponent<eng::MeshRenderer>(), nullptr);
        EXPECT_EQ(go.GetComponents<AS_BulletHiter>().size(), 1u);
        if (auto* head = go.GetComponent<Hit_Head>()) {
            ++heads;
            EXPECT_NE(dynamic_cast<eng::SphereCollider*>(c), nullptr);
            EXPECT_EQ(go.parent()->name(), "Head");
            EXPECT_EQ(go.tag(), target ? "EnemyHead" : "Untagged");
            EXPECT_EQ(head->hitScript.Get(), hb);
        } else {
            ++parts;
            EXPECT_NE(go.GetComponent<Hit_Normal>(), nullptr);
            EXPECT_EQ(go.tag(), target ? "Enemy" : "Untagged");
        }
    }
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(parts, 10);  // torso, pelvis, two thighs, calves, upper arms, forearms

    Step();  // body receivers find the root's Hit_Body when they start
    for (Hit_Normal* part : root->GetComponentsInChildren<Hit_Normal>(true)) EXPECT_EQ(part->hitScript.Get(), hb);
}

INSTANTIATE_TEST_SUITE_P(Figures, FigureTemplate, ::testing::ValuesIn(kFigures), [](const auto& info) {
    std::string n = info.param.file;
    return n.substr(7, n.size() - 12);  // "Figure_X.json" -> "X"
});

// [SECTION] Animator graph and clips

class FigureAnimation : public longshot::test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        LoadString(SceneWith(Instance("Figure_TargetWalk.json", "Figure")));
        animator = Get<eng::Animator>("Figure");
        ASSERT_NE(animator, nullptr);
        Step();
    }
    void TearDown() override {
        animator = nullptr;
        SceneFixture::TearDown();
    }
    eng::Animator* animator = nullptr;
};

// Death can be reached from every state of the base layer, and nothing leaves it afterwards.
TEST_F(FigureAnimation, DeathIsReachedFromEveryStateAndIsTerminal) {
    const eng::AnimatorController* controller = animator->runtimeController();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->layers.empty());
    std::vector<std::string> triggers;
    for (const auto& p : controller->parameters)
        if (p.type == eng::EAnimatorParameter::Trigger) triggers.push_back(p.name);
    for (const auto& state : controller->layers[0].states) {
        SCOPED_TRACE(state.name);
        for (const std::string& t : triggers) animator->ResetTrigger(t);  // none left over from Death
        animator->Play(state.name);
        Step();
        ASSERT_TRUE(animator->IsInState(state.name));
        animator->SetTrigger("death");
        Step(30);
        EXPECT_TRUE(animator->IsInState("Death"));
        for (const std::string& t : triggers) {
            animator->SetTrigger(t);
            Step(3);
            EXPECT_TRUE(animator->IsInState("Death")) << "left on " << t;
        }
    }
}

TEST_F(FigureAnimation, RunIsNeverLeftOnWalkAndDeathWinsOverCoverInTheSameFrame) {
    animator->SetTrigger("run");
    Step(20);
    ASSERT_TRUE(animator->IsInState("Run"));
    for (int i = 0; i < 30; ++i) {
        animator->SetTrigger("walk");
        Step();
    }
    EXPECT_TRUE(animator->IsInState("Run"));

    animator->SetTrigger("idleCover");
    animator->SetTrigger("death");
    Step(5);
    EXPECT_TRUE(animator->IsInState("Death"));
}

struct ClipRow {
    const char* state;
    double t1, t2;  // s after the state starts
    bool knees;     // the calves move too (standing at ease keeps them still)
};

class FigureClip : public FigureAnimation, public ::testing::WithParamInterface<ClipRow> {};

// Each clip visibly moves the head, the torso, both arms and both legs: their local rotations at
// two moments of the clip differ by more than a degree.
TEST_P(FigureClip, MovesHeadTorsoArmsAndLegs) {
    const ClipRow& row = GetParam();
    const std::vector<std::string> bones = {
        "Bip001/Spine/Neck/Head", "Bip001/Spine",        "Bip001/Spine/Arm_L",  "Bip001/Spine/Arm_R",
        "Bip001/Spine/Arm_L/Forearm_L", "Bip001/Pelvis/Thigh_L", "Bip001/Pelvis/Thigh_R"};
    std::vector<std::string> moving = bones;
    if (row.knees) moving.push_back("Bip001/Pelvis/Thigh_L/Calf_L");
    animator->Play(row.state);
    StepSeconds(row.t1);
    std::vector<eng::Quaternion> first;
    for (const std::string& b : moving) first.push_back(Find("Figure/" + b)->transform().localRotation());
    StepSeconds(row.t2 - row.t1);
    for (size_t i = 0; i < moving.size(); ++i)
        EXPECT_GT(AngleBetween(first[i], Find("Figure/" + moving[i])->transform().localRotation()), 1.0f) << moving[i];
}

INSTANTIATE_TEST_SUITE_P(Clips, FigureClip,
                         ::testing::Values(ClipRow{"Idle", 0.1, 1.5, false}, ClipRow{"Walk", 0.05, 0.3, true},
                                           ClipRow{"Run", 0.05, 0.25, true}, ClipRow{"Death", 0.1, 1.2, true}),
                         [](const auto& info) { return std::string(info.param.state); });

// [SECTION] A walker and the end zone

class FigureEscape : public events_test::EventsFixture {};

// The figure's own kinematic body makes its path-driven colliders raise the static end zone.
TEST_F(FigureEscape, AWalkingTargetReachingTheEndZoneFailsTheMission) {
    const std::string walker = Instance("Figure_TargetWalk.json", "Courier", {0, 0, 0},
                                        R"({"tag": "Enemy", "overrides": [{"component": "SplineFollower", "enabled": true,
                                            "fields": {"path": "Path", "speed": 1.0}}]})");
    LoadMission(mission_test::Table(3), 2,
                events_test::PathJson("Path", 0, 0, 30) + "," + walker + "," + events_test::EndZoneJson(12));
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::isMFailed; }, 8.0));
    EXPECT_EQ(Reason(), "Target Escape");
    const float z = Find("Courier")->transform().position().z;
    EXPECT_GT(z, 8.0f);  // the zone's front face is at 9; an arm or a foot reaches it first
    EXPECT_LT(z, 9.5f);
}

// [SECTION] The biker

class BikerTemplate : public events_test::EventsFixture {
protected:
    void LoadBiker() {
        LoadMission(mission_test::Table(5), 4,
                    kGround + "," +
                        Instance("Figure_Biker.json", "Biker", {0, 0, 0},
                                 R"({"overrides": [{"component": "SplineFollower", "enabled": false, "fields": {}}]})"));
        root = Find("Biker");
        ASSERT_NE(root, nullptr);
        ik = root->GetComponent<testIK>();
        ASSERT_NE(ik, nullptr);
    }
    GameObject* root = nullptr;
    testIK* ik = nullptr;
};

TEST_F(BikerTemplate, LoadsWithoutAnyProblem) {
    const eng::LoadReport report = eng::SceneBuilder::CheckFile(eng::AssetRoot() + "/templates/Figure_Biker.json", eng::AssetRoot());
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
}

TEST_F(BikerTemplate, RiderHasOneBikerColliderAndTheRagdollIsInertUntilTheFall) {
    LoadBiker();
    EXPECT_EQ(root->tag(), "Enemy");
    EXPECT_EQ(root->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(root->GetComponent<Hit_Body>(), nullptr);
    EXPECT_EQ(ik->thisMan.Get(), root->FindChild("Rider"));
    EXPECT_EQ(ik->ragDoll.Get(), root->FindChild("RagDoll"));
    EXPECT_EQ(ik->sp.Get(), root->GetComponent<eng::SplineFollower>());
    EXPECT_EQ(ik->bikeRigidbody.Get(), root->GetComponent<eng::Rigidbody>());
    ASSERT_NE(ik->bikeRigidbody.Get(), nullptr);
    EXPECT_TRUE(ik->bikeRigidbody->isKinematic);
    ASSERT_NE(ik->bikeGO.Get(), nullptr);
    EXPECT_FALSE(ik->bikeGO->enabled());
    EXPECT_TRUE(ik->thisMan->activeSelf());
    EXPECT_FALSE(ik->ragDoll->activeSelf());

    const auto riderColliders = ik->thisMan->GetComponentsInChildren<Collider>(true);
    ASSERT_EQ(riderColliders.size(), 1u);
    EXPECT_EQ(riderColliders[0]->gameObject().tag(), "Biker");
    EXPECT_NE(riderColliders[0]->gameObject().GetComponent<Hit_Normal>(), nullptr);

    const auto parts = ik->ragDoll->GetComponentsInChildren<eng::Rigidbody>(true);
    EXPECT_GE(parts.size(), 10u);
    for (eng::Rigidbody* part : parts) {
        GameObject& go = part->gameObject();
        SCOPED_TRACE(go.Path());
        EXPECT_EQ(go.tag(), "Untagged");
        EXPECT_TRUE(go.GetComponentsInChildren<AS_BulletHiter>(true).empty());
        EXPECT_FALSE(part->isKinematic);
        EXPECT_NE(go.GetComponent<Collider>(), nullptr);
        if (auto* joint = go.GetComponent<eng::Joint>()) {
            EXPECT_NE(joint->connectedBody.Get(), nullptr);
        }
    }
}

TEST_F(BikerTemplate, TheRiderSwaysOnTheBike) {
    LoadBiker();
    Step();
    GameObject* spine = Find("Biker/Rider/Bip001/Spine");
    ASSERT_NE(spine, nullptr);
    const eng::Quaternion a = spine->transform().localRotation();
    EXPECT_GT(AngleBetween(a, eng::Quaternion{1, 0, 0, 0}), 15.0f);  // leaning over the tank
    StepSeconds(0.5);
    EXPECT_GT(AngleBetween(a, spine->transform().localRotation()), 1.0f);
}

// A shot rider comes down as a ragdoll that lands beside the bike and stays there; the bike is
// frozen a second later.
TEST_F(BikerTemplate, TheRagdollFallsAndSettlesBesideTheBike) {
    LoadBiker();
    Step(10);
    root->SendMessage("bikerDeath");
    EXPECT_EQ(LevelsAndName::CurrentEnemyKill, 1);
    StepSeconds(6.0);
    const Vector3 bike = root->transform().position();
    for (eng::Rigidbody* part : ik->ragDoll->GetComponentsInChildren<eng::Rigidbody>()) {
        SCOPED_TRACE(part->gameObject().Path());
        const Vector3 p = part->transform().position();
        EXPECT_LT(glm::length(Vector3{p.x - bike.x, 0, p.z - bike.z}), 2.5f);
        EXPECT_GT(p.y, -0.1f);
        EXPECT_LT(p.y, 1.3f);
        EXPECT_LT(glm::length(part->velocity()), 0.5f);
    }
    EXPECT_LT(Find("Biker/RagDoll/Hips")->transform().position().y, 0.7f);
    EXPECT_EQ(ik->bikeRigidbody->constraints, eng::RigidbodyConstraints::FreezeAll);
}

}  // namespace
}  // namespace figures_test
