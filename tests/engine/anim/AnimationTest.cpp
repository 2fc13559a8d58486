// The clip player: playing alone, holding the end of a non-looping clip, cross-fades, the enabled
// flag, speed, culling and clip events.
#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"

using namespace eng;
using anim_test::AnimEventProbe;
using anim_test::AnimFixture;
using anim_test::Clip;

namespace {

// "Kick" moves Body from x 0 to x 1 in 0.5 s and holds; "Sway" loops Body's y between 0 and 1;
// "Rest" keeps Body at z 5.
const char* kKick = R"({ "name": "Kick", "length": 0.5, "loop": false,
  "tracks": [ { "path": "Body", "position": [[0, 0, 0, 0], [0.5, 1, 0, 0]] } ] })";
const char* kSway = R"({ "name": "Sway", "length": 1.0, "loop": true,
  "tracks": [ { "path": "Body", "position": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]] } ] })";
const char* kRest = R"({ "name": "Rest", "length": 1.0, "loop": true,
  "tracks": [ { "path": "Body", "position": [[0, 0, 0, 5], [1, 0, 0, 5]] } ] })";

class AnimationTest : public AnimFixture {
public:
    void SetUp() override {
        AnimFixture::SetUp();
        rig = Make("Rifle", {"Body"});
        body = &rig->FindChild("Body")->transform();
        anim = rig->AddComponent<Animation>();
        anim->AddClip(Clip(kKick));
        anim->AddClip(Clip(kSway));
        anim->AddClip(Clip(kRest));
    }
    GameObject* rig = nullptr;
    Transform* body = nullptr;
    Animation* anim = nullptr;
};

// A weapon-style cycle: every frame it sets the default clip and plays it, and leaves once it sees
// the clip past 90 %. It must leave whatever the frame length and the update order.
class WaitForEnd : public Behaviour {
    ENG_COMPONENT(WaitForEnd)
public:
    Ref<Animation> anim;
    bool done = false;
    int frames = 0;
    void Update() override {
        if (done || !anim) return;
        ++frames;
        anim->SetDefaultClip("Kick");
        anim->Play();
        if (anim->State("Kick")->normalizedTime() > 0.9f) done = true;
    }
};

// Stops the player from inside a clip event.
class Stopper : public Behaviour {
    ENG_COMPONENT(Stopper)
public:
    Animation* anim = nullptr;
    int calls = 0;
    void Describe(Schema& s) override { s.Method("Footstep", &Stopper::Footstep); }
    void Footstep() {
        ++calls;
        anim->Stop();
    }
};

TEST_F(AnimationTest, NonLoopingClipHoldsItsEndWithNormalizedTimeAtLeastOne) {
    Time::SetMaximumDeltaTime(5.0f);
    // Frame lengths up to one that jumps far past the end in a single step.
    for (double dt : {1.0 / 60.0, 0.2, 0.45, 3.0}) {
        SCOPED_TRACE("frame " + ToString(static_cast<float>(dt)));
        anim->Stop();
        ASSERT_TRUE(anim->Play("Kick"));
        for (double t = 0; t < 2.0; t += dt) engine.Frame(dt);
        EXPECT_GE(anim->State("Kick")->normalizedTime(), 1.0f);
        EXPECT_TRUE(anim->IsPlaying("Kick"));
        EXPECT_TRUE(anim->isPlaying());
        EXPECT_EQ(body->localPosition(), Vector3(1, 0, 0));  // the last pose, held
        // Playing it again while it holds does not rewind it.
        anim->Play("Kick");
        engine.Frame(dt);
        EXPECT_GE(anim->State("Kick")->normalizedTime(), 1.0f);
    }
    // Stopped, it starts over.
    anim->Stop("Kick");
    EXPECT_FALSE(anim->IsPlaying("Kick"));
    EXPECT_EQ(anim->State("Kick")->normalizedTime(), 0.0f);
    anim->Play("Kick");
    engine.Frame(0.1);
    EXPECT_NEAR(anim->State("Kick")->normalizedTime(), 0.2f, 1e-4f);
    EXPECT_NEAR(body->localPosition().x, 0.2f, 1e-4f);
}

TEST_F(AnimationTest, AWaitForTheLastTenPercentIsNeverSkipped) {
    for (bool probeFirst : {true, false}) {
        for (double dt : {1.0 / 60.0, 1.0 / 30.0, 0.1, 0.3333}) {
            SCOPED_TRACE(std::string(probeFirst ? "cycle updates first" : "player updates first") + ", frame " +
                         ToString(static_cast<float>(dt)));
            GameObject* go = Make("Gun", {"Body"});
            WaitForEnd* probe = probeFirst ? go->AddComponent<WaitForEnd>() : nullptr;
            auto* a = go->AddComponent<Animation>();
            a->AddClip(Clip(kKick));
            if (!probeFirst) probe = go->AddComponent<WaitForEnd>();
            probe->anim = a;
            Step(40, dt);
            EXPECT_TRUE(probe->done) << "after " << probe->frames << " frames";
            Destroy(go);
            Step(1);
        }
    }
}

TEST_F(AnimationTest, PlayPlaysAloneAndDoesNotRewindAPlayingClip) {
    anim->Play("Sway");
    StepSeconds(0.25);
    const float before = anim->State("Sway")->time;
    anim->Play("Sway");  // again, as a caller does every frame
    EXPECT_EQ(anim->State("Sway")->time, before);
    anim->Play("Kick");
    EXPECT_FALSE(anim->IsPlaying("Sway"));  // stopped at once, and rewound
    EXPECT_EQ(anim->State("Sway")->time, 0.0f);
    EXPECT_TRUE(anim->IsPlaying("Kick"));
    EXPECT_EQ(anim->State("Kick")->weight, 1.0f);
    // Unknown names are refused, with one warning.
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(log.Count("no clip named \"Nope\""), 1);
    EXPECT_FALSE(anim->HasClip("Nope"));
    EXPECT_TRUE(anim->HasClip("Kick"));
}

TEST_F(AnimationTest, CrossFadeBlendsThenStopsTheOthers) {
    anim->Play("Rest");  // Body at z 5
    Step(1);
    anim->CrossFade("Kick", 0.5f);
    StepSeconds(0.25);  // half way: weights 0.5 / 0.5, Kick at x 0.5
    EXPECT_NEAR(anim->State("Kick")->weight, 0.5f, 0.02f);
    EXPECT_NEAR(body->localPosition().z, 2.5f, 0.1f);
    EXPECT_NEAR(body->localPosition().x, 0.25f, 0.02f);
    EXPECT_TRUE(anim->IsPlaying("Rest"));
    StepSeconds(0.3);
    EXPECT_FALSE(anim->IsPlaying("Rest"));
    EXPECT_EQ(anim->State("Rest")->time, 0.0f);
    EXPECT_EQ(anim->State("Kick")->weight, 1.0f);
    EXPECT_EQ(body->localPosition(), Vector3(1, 0, 0));
}

TEST_F(AnimationTest, CrossFadingEveryFrameToThePlayingClipNeitherRestartsNorStalls) {
    anim->Play("Rest");
    Step(1);
    for (int i = 0; i < 60; ++i) {  // one second, a call per frame
        anim->CrossFade("Sway", 0.3f);
        Step(1);
    }
    EXPECT_FALSE(anim->IsPlaying("Rest"));                // the fade finished although asked again and again
    EXPECT_NEAR(anim->State("Sway")->time, 1.0f, 1e-3f);  // never restarted
    EXPECT_EQ(anim->State("Sway")->weight, 1.0f);
}

TEST_F(AnimationTest, CrossFadeBackToAClipFadingOutKeepsItsTime) {
    anim->Play("Sway");
    StepSeconds(0.5);
    anim->CrossFade("Kick", 0.4f);
    StepSeconds(0.2);
    const float swayTime = anim->State("Sway")->time;
    anim->CrossFade("Sway", 0.4f);
    StepSeconds(0.5);
    EXPECT_TRUE(anim->IsPlaying("Sway"));
    EXPECT_FALSE(anim->IsPlaying("Kick"));
    EXPECT_NEAR(anim->State("Sway")->time, swayTime + 0.5f, 1e-3f);
}

TEST_F(AnimationTest, DisabledNothingIsSampledAndTimeStandsStill) {
    anim->Play("Sway");
    StepSeconds(0.25);
    anim->SetEnabled(false);
    const float t = anim->State("Sway")->time;
    body->SetLocalPosition({9, 9, 9});  // someone else moves it meanwhile
    StepSeconds(1.0);
    EXPECT_EQ(anim->State("Sway")->time, t);
    EXPECT_EQ(body->localPosition(), Vector3(9, 9, 9));
    anim->SetEnabled(true);
    Step(1);
    EXPECT_NEAR(anim->State("Sway")->time, t + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(body->localPosition().y, 2.0f * (t + 1.0f / 60.0f), 1e-3f);
}

TEST_F(AnimationTest, SpeedAndNormalizedTimeAreWritableAndTimeIsScaled) {
    anim->Play("Sway");
    AnimationState* s = anim->State("Sway");
    s->speed = 2.0f;
    StepSeconds(0.2);
    EXPECT_NEAR(s->normalizedTime(), 0.4f, 1e-3f);
    s->SetNormalizedTime(0.5f);
    s->speed = 0.0f;
    Step(1);
    EXPECT_NEAR(body->localPosition().y, 1.0f, 1e-4f);
    s->speed = 1.0f;
    Time::SetTimeScale(0.0f);
    StepSeconds(0.5);
    EXPECT_NEAR(s->normalizedTime(), 0.5f, 1e-6f);
}

TEST_F(AnimationTest, CulledPlayersKeepTimeButWriteNoPose) {
    anim->animateWhenOffScreen = false;
    Animation::VisibilityQuery() = [](const GameObject&) { return false; };
    anim->Play("Kick");
    StepSeconds(0.25);
    EXPECT_NEAR(anim->State("Kick")->normalizedTime(), 0.5f, 1e-3f);
    EXPECT_EQ(body->localPosition(), Vector3(0, 0, 0));
    anim->animateWhenOffScreen = true;  // always animate: the query is not asked
    Step(1);
    EXPECT_GT(body->localPosition().x, 0.5f);
    Animation::VisibilityQuery() = nullptr;
}

TEST_F(AnimationTest, EventsCallOperationsOnTheObjectsComponents) {
    auto* probe = rig->AddComponent<AnimEventProbe>();
    anim->AddClip(Clip(R"({ "name": "Steps", "length": 1.0, "loop": true, "tracks": [],
        "events": [ { "time": 0, "method": "Footstep" }, { "time": 0.5, "method": "Hit", "arg": 7 },
                    { "time": 0.75, "method": "NoSuchMethod" } ] })"));
    anim->Play("Steps");
    StepSeconds(1.6);  // start, 0.5, 0.75, 1.0, 1.5
    const std::vector<std::string> expected = {"Footstep", "Hit:7", "Footstep", "Hit:7"};
    EXPECT_EQ(probe->calls, expected);
    EXPECT_EQ(log.Count("\"NoSuchMethod\""), 1);  // no receiver: warned once, not every cycle
}

TEST_F(AnimationTest, AnEventReceiverMayStopThePlayer) {
    auto* stopper = rig->AddComponent<Stopper>();
    stopper->anim = anim;
    anim->AddClip(Clip(R"({ "name": "Once", "length": 1.0, "loop": true, "tracks": [],
        "events": [ { "time": 0.2, "method": "Footstep" }, { "time": 0.2, "method": "Footstep" } ] })"));
    anim->Play("Once");
    StepSeconds(1.0);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(stopper->calls, 2);  // both events of that step were delivered, then nothing more
}

TEST_F(AnimationTest, LoadsFromASceneAndPlaysItsDefaultClipAutomatically) {
    const char* scene = R"({ "name": "S", "objects": [
      { "name": "Gun", "children": [ { "name": "Body", "children": [ { "name": "Bolt" }, { "name": "Magazine" } ] } ],
        "components": [ { "type": "Animation", "clip": "clips/rifle/Idle.json",
                          "clips": ["clips/rifle/Shoot.json", "clips/rifle/Bolt.json", "clips/rifle/Reload.json"],
                          "animateWhenOffScreen": true, "cullingType": "AlwaysAnimate" } ] } ] })";
    ASSERT_TRUE(engine.LoadSceneFromString(scene, "anim scene"));
    EXPECT_EQ(Warnings(), 0);
    GameObject* gun = engine.FindByPath("Gun");
    auto* a = gun->GetComponent<Animation>();
    ASSERT_TRUE(a);
    for (const char* n : {"Idle", "Shoot", "Bolt", "Reload"}) EXPECT_TRUE(a->HasClip(n)) << n;
    EXPECT_EQ(a->GetClipCount(), 4);
    EXPECT_EQ(a->defaultClipName(), "Idle");
    Step(2);
    EXPECT_TRUE(a->IsPlaying("Idle"));
    // Through the bindable operations, as messages reach them.
    gun->SendMessage("Play", "Reload");
    EXPECT_TRUE(a->IsPlaying("Reload"));
    EXPECT_FALSE(a->IsPlaying("Idle"));
    gun->SendMessage("Stop");
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, PlayAutomaticallyDoesNotOverrideAnEarlierPlay) {
    GameObject* go = Make("G", {"Body"});
    auto* a = go->AddComponent<Animation>();
    a->AddClip(Clip(kSway));
    a->AddClip(Clip(kKick));
    ASSERT_TRUE(a->SetDefaultClip("Sway"));
    a->Play("Kick");  // before the player's start
    Step(2);
    EXPECT_TRUE(a->IsPlaying("Kick"));
    EXPECT_FALSE(a->IsPlaying("Sway"));
}

}  // namespace

ENG_REGISTER(WaitForEnd);
ENG_REGISTER(Stopper);
