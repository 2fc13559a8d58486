// The shipped animation content: every clip and controller file loads cleanly and says what it
// should, the clips fit the documented rigs, walk and run look like walking and running, and the
// human controller behaves as the figures need.
#include <cmath>
#include <filesystem>
#include <set>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

using namespace eng;
using anim_test::AnimFixture;

namespace {

struct ShippedClip {
    const char* path;
    const char* name;
    bool loop;
    float length;
};
// Paths are relative to the asset root and use forward slashes, because the folder test compares
// them as text. Name, loop flag and length must match what is in the file, so changing a clip's
// timing means changing its row too.
const ShippedClip kClips[] = {
    {"clips/human/idle.json", "idle", true, 3.0f},
    {"clips/human/walk.json", "walk", true, 1.0f},
    {"clips/human/run.json", "run", true, 0.7f},
    {"clips/human/death.json", "death", false, 1.4f},
    {"clips/human/cover_sit.json", "cover_sit", true, 2.5f},
    {"clips/human/burst_fire.json", "burst_fire", true, 0.6f},
    {"clips/human/point_at_hostage.json", "point_at_hostage", true, 2.0f},
    {"clips/human/hands_back.json", "hands_back", true, 1.6f},
    {"clips/human/hostage_hide.json", "hostage_hide", false, 1.0f},
    {"clips/human/ride.json", "ride", true, 2.0f},
    {"clips/rifle/Idle.json", "Idle", true, 4.0f},
    {"clips/rifle/Shoot.json", "Shoot", false, 0.35f},
    {"clips/rifle/Bolt.json", "Bolt", false, 1.0f},
    {"clips/rifle/Reload.json", "Reload", false, 2.0f},
    {"clips/camera/actionCamAnim.json", "actionCamAnim", false, 0.055f},
};
const char* const kControllers[] = {"animators/human.json"};

// The bones of assets/templates/HumanRig.md with their rest positions.
struct Bone {
    // The path runs from the figure's root object, and the position is relative to the parent
    // bone.
    const char* path;
    Vector3 position;
};
// Parents must come before their children, since Human() looks up the parent while creating each
// bone. The leg offsets add up to the ground: 0.95 - 0.03 - 0.45 - 0.47 = 0, so a sole at rest has
// height 0. The head rests at 0.95 + 0.08 + 0.45 + 0.08 = 1.56. The height limits in the gait and
// held-pose tests depend on these sums.
const Bone kHumanRig[] = {
    {"Bip001", {0, 0.95f, 0}},
    {"Bip001/Pelvis", {0, 0, 0}},
    {"Bip001/Pelvis/Thigh_L", {-0.10f, -0.03f, 0}},
    {"Bip001/Pelvis/Thigh_L/Calf_L", {0, -0.45f, 0}},
    {"Bip001/Pelvis/Thigh_L/Calf_L/Sole", {0, -0.47f, 0}},  // a marker, not a bone
    {"Bip001/Pelvis/Thigh_R", {0.10f, -0.03f, 0}},
    {"Bip001/Pelvis/Thigh_R/Calf_R", {0, -0.45f, 0}},
    {"Bip001/Pelvis/Thigh_R/Calf_R/Sole", {0, -0.47f, 0}},
    {"Bip001/Spine", {0, 0.08f, 0}},
    {"Bip001/Spine/Neck", {0, 0.45f, 0}},
    {"Bip001/Spine/Neck/Head", {0, 0.08f, 0}},
    {"Bip001/Spine/Arm_L", {-0.19f, 0.40f, 0}},
    {"Bip001/Spine/Arm_L/Forearm_L", {0, -0.30f, 0}},
    {"Bip001/Spine/Arm_R", {0.19f, 0.40f, 0}},
    {"Bip001/Spine/Arm_R/Forearm_R", {0, -0.30f, 0}},
};

TEST(ShippedContent, EveryClipLoadsWithoutProblemsAndIsWhatItSays) {
    for (const ShippedClip& c : kClips) {
        SCOPED_TRACE(c.path);
        // The capture has to exist before the load to see its messages. A new one per clip keeps
        // one file's warnings from being counted against the next.
        LogCapture log;
        LoadReport report;
        auto clip = AnimationClip::LoadFile(c.path, report);
        ASSERT_TRUE(clip) << report.Summary();
        EXPECT_TRUE(report.problems.empty()) << report.Summary();
        // The log is checked as well as the report, so a message that goes only to the log also
        // fails the test.
        EXPECT_EQ(log.Count(ELogLevel::Warning) + log.Count(ELogLevel::Error), 0);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->loop, c.loop);
        EXPECT_FLOAT_EQ(clip->length, c.length);
        EXPECT_FALSE(clip->tracks.empty());
    }
}

TEST(ShippedContent, EveryControllerLoadsWithoutProblems) {
    for (const char* path : kControllers) {
        SCOPED_TRACE(path);
        LogCapture log;
        LoadReport report;
        auto ctrl = AnimatorController::LoadFile(path, report);
        ASSERT_TRUE(ctrl) << report.Summary();
        EXPECT_TRUE(report.problems.empty()) << report.Summary();
        EXPECT_EQ(log.Count(ELogLevel::Warning) + log.Count(ELogLevel::Error), 0);
        // A state may have no clip path at all, but a path that is given must have led to a loaded
        // clip.
        for (const AnimatorLayerDef& layer : ctrl->layers)
            for (const AnimatorStateDef& st : layer.states)
                EXPECT_TRUE(st.clipPath.empty() || st.clip) << layer.name << "/" << st.name;
    }
}

TEST(ShippedContent, TheTablesCoverEveryFileInTheFolders) {
    // This checks the direction the load tests cannot: they fail when a listed file is missing,
    // while this one fails when a file on disk is not listed and would go untested.
    std::set<std::string> listed;
    for (const ShippedClip& c : kClips) listed.insert(c.path);
    for (const char* p : kControllers) listed.insert(p);
    const std::string root = AssetRoot();
    for (const char* dir : {"clips", "animators"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/" + dir)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            // The generic form uses forward slashes on every platform; with native separators, no
            // path would match the tables on Windows.
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            EXPECT_TRUE(listed.count(rel)) << rel << " is not in the tables of this test";
        }
    }
}

TEST(ShippedContent, TheHumanControllerHasTheStatesAndTriggersTheFiguresUse) {
    LoadReport report;
    auto ctrl = AnimatorController::LoadFile("animators/human.json", report);
    ASSERT_TRUE(ctrl);
    // Layer 0 carries the whole-body states, and at() throws if the controller has no layers.
    const AnimatorLayerDef& base = ctrl->layers.at(0);
    // FindState returns an index, and a negative one means that the state does not exist.
    for (const char* s : {"Idle", "Walk", "Run", "Death", "CoverSit", "BurstFire", "PointAtHostage", "HandsBack", "HostageHide"})
        EXPECT_GE(base.FindState(s), 0) << s;
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
    EXPECT_TRUE(base.states[static_cast<size_t>(base.FindState("Death"))].terminal);
    // These strings are matched letter for letter against the controller file, so the spelling
    // "brustFire" is part of the contract and can only change in both places at once.
    for (const char* t : {"walk", "run", "death", "idleCover", "coversit", "brustFire", "brustFireMaskShoot", "pointtohostage",
                          "handback", "hostagehide"}) {
        const AnimatorParameterDef* p = ctrl->FindParameter(t);
        ASSERT_TRUE(p) << t;
        EXPECT_EQ(p->type, EAnimatorParameter::Trigger) << t;
        // A from value of -1 marks a transition out of Any State. One such transition in any layer
        // is enough, because some triggers act on an upper layer and not on the base.
        bool fromAny = false;
        for (const AnimatorLayerDef& layer : ctrl->layers)
            for (const AnimatorTransitionDef& tr : layer.transitions)
                if (tr.trigger == t && tr.from == -1) fromAny = true;
        EXPECT_TRUE(fromAny) << t << " has no Any State transition";
    }
}

class RigTest : public AnimFixture {
public:
    // Builds the figure from the bone table, with each bone at its rest position. Callers add the
    // animation component afterwards, so a rest pose taken at binding is the one in the table.
    GameObject* Human(const std::string& name) {
        GameObject* root = engine.CreateObject(name);
        for (const Bone& b : kHumanRig) {
            const std::string path = b.path;
            // The path is split at its last slash: "Bip001/Pelvis/Thigh_L" gives the parent
            // "Bip001/Pelvis" and the name "Thigh_L". A path without a slash, such as "Bip001",
            // hangs directly under the root.
            const size_t slash = path.rfind('/');
            GameObject* parent = slash == std::string::npos ? root : root->FindByPath(path.substr(0, slash));
            GameObject* g = engine.CreateObject(path.substr(slash == std::string::npos ? 0 : slash + 1), parent);
            g->transform().SetLocalPosition(b.position);
        }
        return root;
    }
    Vector3 World(GameObject* figure, const char* path) { return figure->FindByPath(path)->transform().position(); }
    // Returns the pitch as a signed angle, so 350 becomes -10. Without this, a limb swinging
    // through zero would jump by 360 degrees and spoil the averages and products of the gait test.
    float Pitch(GameObject* figure, const char* path) {
        float x = figure->FindByPath(path)->transform().localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }
};

TEST_F(RigTest, EveryClipFitsItsRig) {
    GameObject* human = Human("Human");
    GameObject* rifle = Make("Rifle", {"Body/Bolt", "Body/Magazine"});
    GameObject* camera = Make("Camera");
    for (const ShippedClip& c : kClips) {
        SCOPED_TRACE(c.path);
        const std::string p = c.path;
        // The folder in the path picks the rig; anything outside the human and rifle folders falls
        // through to the camera, so a new clip folder needs its own branch here.
        GameObject* target = p.find("/human/") != std::string::npos ? human : p.find("/rifle/") != std::string::npos ? rifle : camera;
        // Several clips share one object, so the component is added for the first and reused for
        // the rest.
        auto* anim = target->GetComponent<Animation>() ? target->GetComponent<Animation>() : target->AddComponent<Animation>();
        anim->AddClip(AssetLoader<AnimationClip>::Load(c.path));
        anim->Play(c.name);
        // The clip has to be played for a few frames because unresolved paths are reported when
        // the tracks are bound to the object, not when the clip is loaded.
        Step(2);
    }
    EXPECT_EQ(log.Count("no object at"), 0);
    EXPECT_EQ(Warnings(), 0);
}

// Samples a gait clip on the rig over one cycle.
struct GaitSample {
    // The limb values are signed pitch angles. Hips and soles are world heights, and the two z
    // values are the soles' world positions along the walking direction.
    float thighL, thighR, armL, armR, hips, soleL, soleR, soleLz, soleRz;
};

TEST_F(RigTest, WalkAndRunLookLikeWalkingAndRunning) {
    struct Case {
        const char* clip;
        float speed;         // m/s the clip is made for
        float maxLowSole;    // how high the lower foot may be (a run has flight phases)
    };
    // The low-sole limits are in metres: at each walk sample one foot must be within 3 cm of the
    // ground, while the run may have both feet up to 10 cm above it.
    const Case cases[] = {{"walk", 1.5f, 0.03f}, {"run", 3.0f, 0.10f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        GameObject* fig = Human(std::string("Runner_") + c.clip);
        auto* anim = fig->AddComponent<Animation>();
        auto clip = AssetLoader<AnimationClip>::Load(std::string("clips/human/") + c.clip + ".json");
        ASSERT_TRUE(clip);
        anim->AddClip(clip);
        anim->Play(c.clip);
        AnimationState* s = anim->State(c.clip);
        s->speed = 0.0f;  // sampled by hand below
        const int n = 40;
        std::vector<GaitSample> g;
        // There are n + 1 samples, the last at the very end of the cycle. The later loops run to n
        // and read i + 1, so they need that extra one.
        for (int i = 0; i <= n; ++i) {
            // The time must be set before Sample(), which poses the rig, and the bones are read
            // only after that.
            s->time = clip->length * static_cast<float>(i) / n;
            anim->Sample();
            g.push_back({Pitch(fig, "Bip001/Pelvis/Thigh_L"), Pitch(fig, "Bip001/Pelvis/Thigh_R"), Pitch(fig, "Bip001/Spine/Arm_L"),
                         Pitch(fig, "Bip001/Spine/Arm_R"), World(fig, "Bip001").y,
                         World(fig, "Bip001/Pelvis/Thigh_L/Calf_L/Sole").y, World(fig, "Bip001/Pelvis/Thigh_R/Calf_R/Sole").y,
                         World(fig, "Bip001/Pelvis/Thigh_L/Calf_L/Sole").z, World(fig, "Bip001/Pelvis/Thigh_R/Calf_R/Sole").z});
        }
        // Legs swing against each other and each arm against the leg on its side (the swings
        // about their mean angles move in opposite directions).
        GaitSample mean{};
        // The closing sample is left out, since it repeats the start of the cycle and would count
        // that pose twice in the mean.
        for (int i = 0; i < n; ++i) {
            mean.thighL += g[static_cast<size_t>(i)].thighL / n;
            mean.thighR += g[static_cast<size_t>(i)].thighR / n;
            mean.armL += g[static_cast<size_t>(i)].armL / n;
            mean.armR += g[static_cast<size_t>(i)].armR / n;
        }
        // These sums work like covariances: swings of +20 and -20 about their means add -400,
        // while swings in the same direction add a positive amount. A negative total means that
        // the two limbs move in opposition over most of the swing, without requiring it at every
        // sample.
        float legs = 0, armLeg = 0, arms = 0;
        // The starting values lie far outside the possible hip height of about 0.95, so the first
        // sample replaces both.
        float hipLo = 9, hipHi = -9;
        for (int i = 0; i < n; ++i) {
            const GaitSample& x = g[static_cast<size_t>(i)];
            const float tl = x.thighL - mean.thighL, tr = x.thighR - mean.thighR, al = x.armL - mean.armL, ar = x.armR - mean.armR;
            legs += tl * tr;
            armLeg += tl * al + tr * ar;
            arms += al * ar;
            hipLo = std::min(hipLo, x.hips);
            hipHi = std::max(hipHi, x.hips);
        }
        EXPECT_LT(legs, 0.0f);
        EXPECT_LT(armLeg, 0.0f);
        EXPECT_LT(arms, 0.0f);
        // The hips bob: two lows per cycle (one per step), a few centimetres deep.
        EXPECT_GT(hipHi - hipLo, 0.02f);
        int lows = 0;
        for (int i = 0; i < n; ++i) {
            // The previous index wraps, so sample 0 is compared with sample 39 and a low at the
            // loop point is still found.
            const float prev = g[static_cast<size_t>((i + n - 1) % n)].hips, cur = g[static_cast<size_t>(i)].hips,
                        next = g[static_cast<size_t>(i + 1)].hips;
            // Strict on one side and not on the other, so a low spread over two equal samples
            // counts once: in 0.92, 0.90, 0.90, 0.92 only the first 0.90 passes.
            if (cur < prev && cur <= next) ++lows;
        }
        EXPECT_EQ(lows, 2);
        // Feet: the lower one stays on the ground and, while it is down, slides back under the body
        // at the speed the clip is made for (so the figure does not skate at that path speed).
        const float dt = clip->length / n;
        for (int i = 0; i < n; ++i) {
            const GaitSample& a = g[static_cast<size_t>(i)];
            const GaitSample& b = g[static_cast<size_t>(i + 1)];
            // The soles may dip up to 3 cm below ground level, which leaves room for keyed poses
            // that do not plant the foot exactly.
            EXPECT_GT(std::min(a.soleL, a.soleR), -0.03f) << "sample " << i;
            EXPECT_LT(std::min(a.soleL, a.soleR), c.maxLowSole) << "sample " << i;
            // Both ends of the interval must be within 5 mm of the ground, which leaves out the
            // intervals where the foot lands or lifts and its speed changes.
            if (a.soleL < 0.005f && b.soleL < 0.005f) {
                // The root stays in place, so a planted foot has to move towards -z at the walking
                // speed. For the walk dt is 1.0 / 40 = 0.025 s, so the sole should move about
                // -0.0375 m per sample; the tolerance is 15 percent of the speed.
                EXPECT_NEAR((b.soleLz - a.soleLz) / dt, -c.speed, 0.15f * c.speed) << "left foot, sample " << i;
            }
            if (a.soleR < 0.005f && b.soleR < 0.005f) {
                EXPECT_NEAR((b.soleRz - a.soleRz) / dt, -c.speed, 0.15f * c.speed) << "right foot, sample " << i;
            }
        }
    }
}

TEST_F(RigTest, RiflePropsMoveWhereTheClipsSay) {
    GameObject* rifle = Make("Rifle", {"Body/Bolt", "Body/Magazine"});
    // The bolt and magazine get their rest positions before any clip is bound. The later checks
    // for -0.08 and -0.045 expect the parts to come back to exactly these values.
    rifle->FindByPath("Body/Bolt")->transform().SetLocalPosition({0.035f, 0.035f, -0.08f});
    rifle->FindByPath("Body/Magazine")->transform().SetLocalPosition({0, -0.045f, 0.07f});
    auto* anim = rifle->AddComponent<Animation>();
    for (const char* n : {"Idle", "Shoot", "Bolt", "Reload"})
        anim->AddClip(AssetLoader<AnimationClip>::Load(std::string("clips/rifle/") + n + ".json"));
    Transform& body = rifle->FindByPath("Body")->transform();
    Transform& bolt = rifle->FindByPath("Body/Bolt")->transform();
    GameObject* mag = rifle->FindByPath("Body/Magazine");
    // Poses the rifle at an exact moment of a clip without running frames. The time is set after
    // Play, so the result does not depend on where Play starts.
    auto at = [&](const char* clip, float t) {
        anim->Play(clip);
        anim->State(clip)->time = t;
        anim->Sample();
    };
    // The same signed angle as in Pitch(), needed because an upward tilt is negative here and
    // would otherwise read as something near 355.
    auto pitch = [](const Transform& t) {
        const float x = t.localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    };
    at("Shoot", 0.04f);  // recoil: back and muzzle up
    EXPECT_LT(body.localPosition().z, -0.03f);
    EXPECT_LT(pitch(body), -4.0f);
    at("Shoot", 0.35f);  // settled
    EXPECT_LT(glm::length(body.localPosition()), 1e-4f);
    at("Bolt", 0.5f);  // handle up and pulled back
    // The bolt rests at z = -0.08, so this asks for at least 6 cm of travel backwards.
    EXPECT_LT(bolt.localPosition().z, -0.14f);
    EXPECT_GT(bolt.localEulerAngles().z, 45.0f);
    at("Bolt", 1.0f);  // locked again
    EXPECT_NEAR(bolt.localPosition().z, -0.08f, 1e-4f);
    at("Reload", 0.9f);  // the old magazine is out of sight
    EXPECT_FALSE(mag->activeSelf());
    at("Reload", 2.0f);  // the new one is home
    EXPECT_TRUE(mag->activeSelf());
    EXPECT_NEAR(mag->transform().localPosition().y, -0.045f, 1e-4f);
    // Fading to Idle from the middle of a reload puts magazine and bolt back.
    anim->Stop();
    at("Reload", 0.9f);
    anim->CrossFade("Idle", 0.2f);
    // Half a second is well past the 0.2 second fade, so the checks see the settled result and not
    // a blend.
    StepSeconds(0.5);
    // The active flag needs its own check: it is switched, not blended, so the magazine could
    // return to its position and still be hidden.
    EXPECT_TRUE(mag->activeSelf());
    EXPECT_NEAR(mag->transform().localPosition().y, -0.045f, 1e-4f);
}

TEST_F(RigTest, TheHumanControllerDrivesTheFiguresAsTheyNeed) {
    struct Case {
        const char* name;
        // The triggers of one step are all set before the next frame runs, which is how a row puts
        // two of them into the same frame.
        std::vector<std::pair<std::vector<const char*>, float>> steps;  // triggers, then seconds to run
        const char* base;
        const char* upper;
    };
    // The last two columns are the final states of layers 0 and 1. The rows with 0.2 and 1.0
    // seconds fire the same burst triggers: after 0.2 the upper layer is still in MaskShoot, after
    // 1.0 it has returned to Empty, and the base stays in BurstFire in both.
    const Case cases[] = {
        {"a walker walks", {{{"walk"}, 1.0f}}, "Walk", "Empty"},
        {"the alarm makes it run, and the walk driver's triggers do not stop that",
         {{{"walk"}, 0.5f}, {{"run"}, 0.1f}, {{"walk"}, 0.1f}, {{"walk"}, 0.5f}}, "Run", "Empty"},
        {"death wins over idleCover in the same frame and is final", {{{"idleCover", "death"}, 0.5f}, {{"run"}, 0.2f}, {{"walk"}, 0.2f}},
         "Death", "Empty"},
        {"a shooter sits in cover, bursts and returns",
         {{{"coversit"}, 0.5f}, {{"brustFire", "brustFireMaskShoot"}, 0.2f}}, "BurstFire", "MaskShoot"},
        {"the upper-body burst ends on its own", {{{"coversit"}, 0.5f}, {{"brustFire", "brustFireMaskShoot"}, 1.0f}}, "BurstFire", "Empty"},
        {"back to cover", {{{"coversit"}, 0.5f}, {{"brustFire", "brustFireMaskShoot"}, 0.3f}, {{"idleCover"}, 0.5f}}, "CoverSit", "Empty"},
        {"the hostage-taker points", {{{"pointtohostage"}, 0.5f}}, "PointAtHostage", "Empty"},
        {"the hostage stands, then hides", {{{"handback"}, 0.5f}, {{"hostagehide"}, 0.5f}}, "HostageHide", "Empty"},
    };
    auto ctrl = AssetLoader<AnimatorController>::Load("animators/human.json");
    ASSERT_TRUE(ctrl);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Figures from earlier rows remain in the scene, so a running number keeps the names
        // distinct.
        GameObject* fig = Human("Figure" + std::to_string(++i));
        auto* a = fig->AddComponent<Animator>();
        a->SetController(ctrl);
        // One frame lets the animator start its default state, so the first triggers act on a
        // running controller.
        Step(1);
        for (const auto& [triggers, seconds] : c.steps) {
            for (const char* t : triggers) a->SetTrigger(t);
            StepSeconds(seconds);
        }
        EXPECT_EQ(a->GetCurrentStateName(0), c.base);
        EXPECT_EQ(a->GetCurrentStateName(1), c.upper);
    }
    // Checked once after the loop, so a warning from any row fails the test, though without naming
    // the row.
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(RigTest, DeathAndHidingHoldTheirLastPose) {
    struct Case {
        const char* trigger;
        float maxHeadHeight;
    };
    // The limits are read against a standing head height of 1.56: a dead figure must be almost
    // flat on the ground, a hiding one clearly crouched.
    const Case cases[] = {{"death", 0.3f}, {"hostagehide", 1.1f}};
    auto ctrl = AssetLoader<AnimatorController>::Load("animators/human.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        GameObject* fig = Human(std::string("Held_") + c.trigger);
        auto* a = fig->AddComponent<Animator>();
        a->SetController(ctrl);
        Step(1);
        a->SetTrigger(c.trigger);
        // Two seconds outlast both clips, 1.4 for death and 1.0 for hiding, so the head is
        // measured in the final pose.
        StepSeconds(2.0);
        const Vector3 head = World(fig, "Bip001/Spine/Neck/Head");
        EXPECT_LT(head.y, c.maxHeadHeight);
        EXPECT_GT(head.y, 0.0f);
        // Five more seconds would reveal a clip that restarts or a state that is left, since
        // either would move the head from the stored position.
        StepSeconds(5.0);
        EXPECT_LT(glm::length(World(fig, "Bip001/Spine/Neck/Head") - head), 1e-4f);  // lies (or crouches) still
        // A normalised time of at least 1 shows that the state has played to its end and is still
        // current.
        EXPECT_GE(a->GetCurrentStateNormalizedTime(), 1.0f);
    }
}

}  // namespace
