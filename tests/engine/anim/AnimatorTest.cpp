// The state machine: triggers and conditions, the enabled flag, cross-fades, exit times, layers,
// priorities and terminal states, and controller files.
#include <map>

#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"

using namespace eng;
using anim_test::AnimEventProbe;
using anim_test::AnimFixture;
using anim_test::Clip;

namespace {

// Clips by name for the controllers below: each pins Body (and Arm) to recognisable values.
std::map<std::string, std::shared_ptr<const AnimationClip>>& TestClips() {
    // Built once, on the first lookup, and shared by the controllers of later tests, which is why
    // the clips are handed out as const.
    static std::map<std::string, std::shared_ptr<const AnimationClip>> clips = [] {
        std::map<std::string, std::shared_ptr<const AnimationClip>> m;
        // A, B and C hold Body at x 0, 1 and -1 for their whole length, so a single reading of x
        // tells which state is showing, and a value between them reveals a blend.
        m["A"] = Clip(R"({ "name": "A", "length": 1, "loop": true, "tracks": [
            { "path": "Body", "position": [[0, 0, 0, 0], [1, 0, 0, 0]] } ] })");
        m["B"] = Clip(R"({ "name": "B", "length": 1, "loop": true, "tracks": [
            { "path": "Body", "position": [[0, 1, 0, 0], [1, 1, 0, 0]] } ] })");
        m["C"] = Clip(R"({ "name": "C", "length": 1, "loop": true, "tracks": [
            { "path": "Body", "position": [[0, -1, 0, 0], [1, -1, 0, 0]] } ] })");
        // Has no position track, so a state playing it shows what the animator does with a
        // position the clip leaves alone.
        m["Turn"] = Clip(R"({ "name": "Turn", "length": 1, "loop": true, "tracks": [
            { "path": "Body", "rotation": [[0, 0, 90, 0], [1, 0, 90, 0]] } ] })");
        // Ends at 0.5 s with its event half way, which lets it serve both the exit-time test and
        // the event test. Not looping, it can also stand as the clip of a terminal state.
        m["Once"] = Clip(R"({ "name": "Once", "length": 0.5, "loop": false, "tracks": [
            { "path": "Body", "position": [[0, 0, 0, 0], [0.5, 0, 1, 0]] } ],
            "events": [ { "time": 0.25, "method": "Hit", "arg": 1 } ] })");
        // The Body key at z 7 is bait: it must not appear when the layer's mask covers just
        // Body/Arm.
        m["ArmUp"] = Clip(R"({ "name": "ArmUp", "length": 0.5, "loop": false, "tracks": [
            { "path": "Body", "position": [[0, 0, 0, 7]] },
            { "path": "Body/Arm", "position": [[0, 0, 2, 0], [0.5, 0, 2, 0]] } ] })");
        return m;
    }();
    return clips;
}

// Builds a controller whose clip names are looked up in TestClips() instead of being loaded from
// files. Without a report from the caller, any problem fails the test, including those that still
// leave a usable controller.
std::shared_ptr<AnimatorController> Controller(const std::string& json, LoadReport* report = nullptr) {
    LoadReport local;
    LoadReport& r = report ? *report : local;
    auto c = AnimatorController::FromJson(Json::parse(json), "test controller", r,
                                          [](const std::string& name, LoadReport&) -> std::shared_ptr<const AnimationClip> {
                                              auto it = TestClips().find(name);
                                              // An unknown name resolves to null instead of
                                              // failing here; the "missing clip" case depends on
                                              // it to get its message from the parser.
                                              return it == TestClips().end() ? nullptr : it->second;
                                          });
    if (!report) {
        EXPECT_TRUE(r.problems.empty()) << r.Summary();
    }
    return c;
}

// Idle (A) and Walk (B), Run (C), a terminal Death (Once), all from Any State.
const char* kMachine = R"({ "defaultState": "Idle",
  "parameters": [ { "name": "armed", "type": "bool" }, { "name": "speed", "type": "float" } ],
  "states": [ { "name": "Idle", "clip": "A" }, { "name": "Walk", "clip": "B" }, { "name": "Run", "clip": "C" },
              { "name": "Death", "clip": "Once", "terminal": true }, { "name": "Shoot", "clip": "Once" },
              { "name": "Turned", "clip": "Turn" } ],
  "transitions": [
    { "from": "Any State", "to": "Death", "trigger": "death", "duration": 0 },
    { "from": "Any State", "to": "Run", "trigger": "run", "duration": 0 },
    { "from": "Any State", "to": "Walk", "trigger": "walk", "duration": 0.5, "except": ["Run"] },
    { "from": "Any State", "to": "Idle", "trigger": "idle", "duration": 0 },
    { "from": "Any State", "to": "Turned", "trigger": "turn", "duration": 0 },
    { "from": "Idle", "to": "Shoot", "trigger": "shoot", "duration": 0, "conditions": [ { "parameter": "armed", "mode": "If" } ] },
    { "from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0 },
    { "from": "Idle", "to": "Run", "duration": 0, "conditions": [ { "parameter": "speed", "mode": "Greater", "threshold": 2.5 } ] } ] })";

// Gives each test a fresh figure running kMachine. Body is what the clips move, and Body/Arm
// exists for the layer test, whose mask needs a child to select.
class AnimatorTest : public AnimFixture {
public:
    void SetUp() override {
        AnimFixture::SetUp();
        figure = Make("Figure", {"Body/Arm"});
        body = &figure->FindChild("Body")->transform();
        animator = figure->AddComponent<Animator>();
        animator->SetController(Controller(kMachine));
    }
    float X() const { return body->localPosition().x; }
    GameObject* figure = nullptr;
    Transform* body = nullptr;
    Animator* animator = nullptr;
};

// A trigger set while the animator is disabled has to survive a second of frames without being
// evaluated, then be used up by the first frame after enabling.
TEST_F(AnimatorTest, ATriggerSetWhileDisabledFiresWhenEnabledAgain) {
    Step(2);
    animator->SetEnabled(false);
    animator->SetTrigger("walk");
    StepSeconds(1.0);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(animator->GetTrigger("walk"));  // latched, not dropped
    animator->SetEnabled(true);
    Step(1);
    EXPECT_TRUE(animator->IsInState("Walk"));
    EXPECT_FALSE(animator->GetTrigger("walk"));
    // Set just before switching off (before the animator had its turn): kept as well.
    animator->SetTrigger("run");
    // No frame runs between setting the trigger and disabling, so the animator has had no chance
    // to act on it. The fade to Walk has also barely begun, so Run must take over in the middle of
    // it.
    animator->SetEnabled(false);
    StepSeconds(0.5);
    animator->SetEnabled(true);
    Step(1);
    EXPECT_TRUE(animator->IsInState("Run"));
}

TEST_F(AnimatorTest, DisablingFreezesThePoseAndKeepsStateTimeAndParameters) {
    animator->SetTrigger("run");
    StepSeconds(0.25);
    ASSERT_TRUE(animator->IsInState("Run"));
    const float t = animator->GetCurrentStateNormalizedTime();
    // Harmless to the state here: the transition that tests speed above 2.5 leaves from Idle, and
    // the machine is in Run. The value just has to be remembered.
    animator->SetFloat("speed", 4.0f);
    animator->SetEnabled(false);
    // A position none of the clips produces, so any write by the disabled animator would show.
    body->SetLocalPosition({5, 5, 5});
    StepSeconds(1.0);
    EXPECT_EQ(body->localPosition(), Vector3(5, 5, 5));  // nothing written while disabled
    EXPECT_EQ(animator->GetCurrentStateNormalizedTime(), t);
    // Switching the whole object off and on keeps it too.
    figure->SetActive(false);
    figure->SetActive(true);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Run"));
    EXPECT_EQ(animator->GetFloat("speed"), 4.0f);
    Step(1);
    // The state advances by one frame from where it stopped; the second spent disabled is not
    // caught up. C is 1 s long, so normalized time and seconds are the same number.
    EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), t + 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(X(), -1.0f);
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoStatesPoses) {
    Step(1);
    animator->SetTrigger("walk");  // A (x 0) to B (x 1) over 0.5 s
    Step(1);
    EXPECT_TRUE(animator->IsInState("Walk"));  // the current state switches at the start
    EXPECT_TRUE(animator->IsInTransition());
    // 15 frames of a 30-frame fade, plus at most the frame that started it: the weight lies
    // between 0.5 and about 0.533, hence the 0.04 tolerance.
    StepSeconds(0.25);
    EXPECT_NEAR(X(), 0.5f, 0.04f);
    // 18 more frames bring the total past the 30 of the fade, so x must be exactly B's value with
    // nothing of A left.
    StepSeconds(0.3);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(X(), 1.0f);
}

TEST_F(AnimatorTest, AnInterruptedCrossFadeStartsFromThePoseOnScreen) {
    Step(1);
    animator->SetTrigger("walk");
    StepSeconds(0.25);  // half way to x 1
    const float shown = X();
    animator->CrossFade("Run", 0.5f);  // towards x -1
    Step(1);
    // A 0.5 s fade is 30 frames, so one frame covers a thirtieth of the way: from a shown x of 0.5
    // that gives 0.5 - 1.5 / 30 = 0.45. Starting from Idle's x 0 would give about -0.03 and from
    // Walk's x 1 about 0.93, both far outside the tolerance.
    EXPECT_NEAR(X(), shown + (-1.0f - shown) / 30.0f, 0.02f);  // no jump back to Idle's pose
    StepSeconds(0.6);
    EXPECT_EQ(X(), -1.0f);
}

TEST_F(AnimatorTest, TriggersStayLatchedUntilATransitionUsesThem) {
    Step(1);
    animator->SetTrigger("shoot");  // Idle -> Shoot needs "armed" too
    // The trigger alone is not enough, and a failed condition must not consume it. Setting "armed"
    // later lets the same trigger fire without being set again.
    StepSeconds(0.5);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(animator->GetTrigger("shoot"));
    animator->SetBool("armed", true);
    Step(1);
    EXPECT_TRUE(animator->IsInState("Shoot"));
    EXPECT_FALSE(animator->GetTrigger("shoot"));
    // ResetTrigger withdraws one that was never used.
    animator->SetTrigger("walk");
    animator->ResetTrigger("walk");
    // 18 frames are too few for Shoot to reach its 0.5 s exit, but the walk transition from Any
    // State would have fired on the first of them.
    StepSeconds(0.3);
    EXPECT_FALSE(animator->IsInState("Walk"));
}

TEST_F(AnimatorTest, AnExitTimeTransitionReturnsWhenTheClipEnds) {
    animator->SetBool("armed", true);
    animator->SetTrigger("shoot");
    Step(1);
    ASSERT_TRUE(animator->IsInState("Shoot"));
    // Exit time 1 means the end of the 0.5 s clip. After the entry frame and these 24 the state is
    // at most 25 / 60 = 0.42 s old; the 12 frames that follow carry it past the end.
    StepSeconds(0.4);
    EXPECT_TRUE(animator->IsInState("Shoot"));
    StepSeconds(0.2);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, ConditionTransitionsFireWithoutTrigger) {
    Step(1);
    // Below the threshold of 2.5 nothing may happen; 3.0 then fires the transition on the next
    // frame, as it names no trigger.
    animator->SetFloat("speed", 2.0f);
    Step(2);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetFloat("speed", 3.0f);
    Step(1);
    EXPECT_TRUE(animator->IsInState("Run"));
}

TEST_F(AnimatorTest, PrioritiesExceptionsAndTerminalStates) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> frames;  // triggers set before each frame
        const char* expected;
    };
    // In the first row "idle" is set before "death", so the order of the SetTrigger calls must not
    // decide. In the fourth, the second walk arrives while Walk is current; were it kept, it would
    // fire from Any State in the last, empty frame and pull Turned back to Walk.
    const Case cases[] = {
        {"death wins over a trigger set in the same frame", {{"idle", "death"}}, "Death"},
        {"nothing leaves a terminal state", {{"death"}, {"walk"}, {"run"}, {"idle"}}, "Death"},
        {"walk never leaves Run, even asked every frame", {{"run"}, {"walk"}, {"walk"}, {"walk"}}, "Run"},
        {"a trigger for the state already current is used up, not kept", {{"walk"}, {}, {}, {"walk"}, {"turn"}, {}}, "Turned"},
        {"later triggers still move on from Run", {{"run"}, {"walk"}, {"death"}}, "Death"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller puts the machine back in its default state with no triggers latched;
        // otherwise the Death reached by one row would block the rows after it.
        animator->SetController(Controller(kMachine));
        for (const auto& triggers : c.frames) {
            for (const std::string& t : triggers) animator->SetTrigger(t);
            // Runs for an empty trigger list too, giving leftovers a frame in which to fire.
            Step(1);
        }
        EXPECT_EQ(animator->GetCurrentStateName(), c.expected);
    }
    // A walk trigger that waited while in Run is not used: after the run it would fire.
    animator->SetController(Controller(kMachine));
    animator->SetTrigger("run");
    Step(1);
    animator->SetTrigger("walk");
    Step(3);
    EXPECT_TRUE(animator->GetTrigger("walk"));
}

// Z 3 separates the rest pose from A's pinned z 0, so the checks can tell a restored value from
// one left over from the previous clip.
TEST_F(AnimatorTest, TheBaseLayerRestoresWhatTheCurrentClipDoesNotAnimate) {
    body->SetLocalPosition({0, 0, 3});  // rest pose at bind time... set before the first frame
    animator->SetController(Controller(kMachine));
    Step(1);
    EXPECT_EQ(body->localPosition(), Vector3(0, 0, 0));  // A pins the position
    animator->SetTrigger("turn");
    Step(1);
    // Turn only rotates: the position goes back to the rest pose, not A's last value.
    EXPECT_EQ(body->localPosition(), Vector3(0, 0, 3));
    EXPECT_NEAR(body->localEulerAngles().y, 90.0f, 1e-3f);
    animator->SetTrigger("idle");
    Step(1);
    // The same rule for rotation: A has no rotation track, so Turn's 90 degrees must be undone by
    // the rest pose and not linger in Idle.
    EXPECT_NEAR(math::Angle(body->localRotation(), math::Identity()), 0.0f, 1e-3f);
}

// The base layer holds Body at x 1 while the masked layer raises the arm. Empty has no clip, so
// while it is current the arm must show the base layer's result.
TEST_F(AnimatorTest, UpperLayersBlendOnlyInsideTheirMaskAndOnlyWhatTheyAnimate) {
    animator->SetController(Controller(R"({ "layers": [
      { "name": "Base", "defaultState": "Walk",
        "states": [ { "name": "Walk", "clip": "B" } ] },
      { "name": "Arms", "mask": ["Body/Arm"], "defaultState": "Empty",
        "states": [ { "name": "Empty" }, { "name": "Up", "clip": "ArmUp" } ],
        "transitions": [
          { "from": "Any State", "to": "Up", "trigger": "raise", "duration": 0 },
          { "from": "Up", "to": "Empty", "hasExitTime": true, "duration": 0 } ] } ] })"));
    Transform& arm = figure->FindByPath("Body/Arm")->transform();
    Step(1);
    EXPECT_EQ(X(), 1.0f);
    EXPECT_EQ(arm.localPosition(), Vector3(0, 0, 0));
    animator->SetTrigger("raise");
    Step(1);
    EXPECT_EQ(animator->GetCurrentStateName(1), "Up");
    EXPECT_EQ(arm.localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(body->localPosition(), Vector3(1, 0, 0));  // ArmUp's Body key lies outside the mask
    // At half weight the arm lies midway between the base layer's y 0 and ArmUp's y 2, which gives
    // 1.
    animator->SetLayerWeight(1, 0.5f);
    Step(1);
    EXPECT_NEAR(arm.localPosition().y, 1.0f, 1e-4f);
    // Carries Up past its 0.5 s clip so that its exit transition leads back to Empty. The layer's
    // weight is still 0.5, so the arm's return to zero comes from the state having no clip, not
    // from the weight.
    StepSeconds(0.6);
    EXPECT_EQ(animator->GetCurrentStateName(1), "Empty");
    EXPECT_EQ(arm.localPosition(), Vector3(0, 0, 0));  // the base layer's rest pose again
}

TEST_F(AnimatorTest, ClipEventsCallOperations) {
    auto* probe = figure->AddComponent<AnimEventProbe>();
    animator->SetBool("armed", true);
    animator->SetTrigger("shoot");
    // Long enough to enter Shoot, pass the event at 0.25 s and return to Idle at about 0.5 s. The
    // trigger was used up on entry, so Shoot is not entered again and the event arrives exactly
    // once.
    StepSeconds(1.0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit:1"});
}

// Each mistake is made twice but may be logged once, so code that repeats a bad name every frame
// does not flood the log.
TEST_F(AnimatorTest, UnknownParametersAndStatesWarnOnce) {
    Step(1);
    animator->SetTrigger("jump");
    animator->SetTrigger("jump");
    animator->Play("Fly");
    animator->Play("Fly");
    EXPECT_EQ(log.Count("no parameter \"jump\""), 1);
    EXPECT_EQ(log.Count("no state \"Fly\""), 1);
    EXPECT_FALSE(animator->HasParameter("jump"));
    EXPECT_TRUE(animator->HasParameter("walk"));  // declared by its transition
}

TEST(AnimatorControllerParsing, ProblemsAreReported) {
    struct Case {
        const char* name;
        const char* json;
        // A fragment of the report's summary, so the rest of the wording may change without
        // breaking the case.
        const char* expected;
        // True when the problem must leave no controller at all; false when it is reported but a
        // controller is still returned.
        bool fatal;
    };
    const Case cases[] = {
        {"unknown state in a transition", R"({ "states": [ { "name": "I", "clip": "A" } ],
            "transitions": [ { "from": "I", "to": "X", "trigger": "t" } ] })", "no state named \"X\"", true},
        {"transition that would always fire", R"({ "states": [ { "name": "I" }, { "name": "J" } ],
            "transitions": [ { "from": "I", "to": "J" } ] })", "fire at once", true},
        {"duplicate state", R"({ "states": [ { "name": "I" }, { "name": "I" } ] })", "used twice", true},
        {"condition on an undeclared parameter", R"({ "states": [ { "name": "I" }, { "name": "J" } ],
            "transitions": [ { "from": "I", "to": "J", "conditions": [ { "parameter": "p", "mode": "If" } ] } ] })",
         "no parameter \"p\"", true},
        {"unknown default state", R"({ "defaultState": "Q", "states": [ { "name": "I" } ] })", "no state named", true},
        {"no states", R"({ "states": [] })", "non-empty list of states", true},
        {"unknown key", R"({ "states": [ { "name": "I", "clips": "A" } ] })", "unknown key \"clips\"", false},
        {"missing clip", R"({ "states": [ { "name": "I", "clip": "Nope" } ] })", "could not be loaded", false},
        {"except on a state's own transition", R"({ "states": [ { "name": "I" }, { "name": "J" } ],
            "transitions": [ { "from": "I", "to": "J", "trigger": "t", "except": ["J"] } ] })", "only Any State", false},
        {"a transition out of a terminal state", R"({ "states": [ { "name": "I", "terminal": true }, { "name": "J" } ],
            "transitions": [ { "from": "I", "to": "J", "trigger": "t" } ] })", "never fires", false},
        {"exit time without hasExitTime", R"({ "states": [ { "name": "I" }, { "name": "J" } ],
            "transitions": [ { "from": "I", "to": "J", "trigger": "t", "exitTime": 0.5 } ] })", "ignored", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadReport report;
        // Passing the report keeps Controller() from failing the test over the very problems these
        // cases provoke.
        auto ctrl = Controller(c.json, &report);
        EXPECT_NE(report.Summary().find(c.expected), std::string::npos) << report.Summary();
        EXPECT_EQ(!report.ok(), c.fatal);
        // The report's verdict and the returned pointer have to agree: null exactly when the
        // report is not ok.
        EXPECT_EQ(ctrl == nullptr, c.fatal);
    }
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
    GameObject* go = Make("Empty", {"Body"});
    auto* a = go->AddComponent<Animator>();
    // With no controller there are no declared parameters to check the name against, yet the
    // trigger has to be stored and still be set after three frames.
    a->SetTrigger("walk");
    Step(3);
    EXPECT_EQ(a->GetCurrentStateName(), "");
    EXPECT_EQ(a->layerCount(), 0);
    EXPECT_TRUE(a->GetTrigger("walk"));  // kept for a controller that comes later
}

}  // namespace
