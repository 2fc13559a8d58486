// Clip files: parsing and its problems, sampling between keys, event timing, and binding tracks to
// a hierarchy.
#include <cmath>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationPose.h"

using namespace eng;
using anim_test::AnimFixture;
using anim_test::Clip;

namespace {

// Position keys read [time, x, y, z], rotation keys [time, then Euler angles], active keys [time,
// bool]. The three tracks have different key times, so a sample at 1.5 lies in the second position
// segment but still in the single rotation segment. The events are listed latest first, which the
// order check at the end of the sampling test relies on.
const char* kSwing = R"({ "name": "swing", "length": 2.0, "loop": false,
  "tracks": [
    { "path": "Arm", "position": [[0, 0, 0, 0], [1, 2, 4, 0], [2, 2, 4, -2]],
                     "rotation": [[0, 0, 0, 0], [2, 0, 90, 0]],
                     "active":   [[0, true], [1.5, false]] } ],
  "events": [ { "time": 1.0, "method": "Hit", "arg": 3 }, { "time": 0.5, "method": "Footstep" } ] })";

TEST(ClipSampling, LinearPositionsSlerpedRotationsAndSteppedActivity) {
    auto clip = Clip(kSwing);
    ASSERT_TRUE(clip);
    const ClipTrack& t = clip->tracks.at(0);
    struct Case {
        float time;
        Vector3 position;
        float yaw;
        bool active;
    };
    // At 1.5 the position is halfway from (2, 4, 0) to (2, 4, -2), giving z = -1, while the yaw is
    // 1.5 / 2 of 90, giving 67.5. The rows at -1 and 3 lie outside the keys and must clamp, not
    // extrapolate.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, 0.0f, true},   // before the first key: the first value
        {0.5f, {1, 2, 0}, 22.5f, true},   // halfway between keys
        {1.0f, {2, 4, 0}, 45.0f, true},   // on a key
        {1.5f, {2, 4, -1}, 67.5f, false}, // a step key switches exactly at its time
        {3.0f, {2, 4, -2}, 90.0f, false}, // after the last key: the last value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + ToString(c.time));
        const Vector3 p = t.SamplePosition(c.time);
        // The length of the difference folds all three components into one distance, so a single
        // tolerance covers the whole vector.
        EXPECT_NEAR(glm::length(p - c.position), 0.0f, 1e-5f);
        // Slerp keeps an even angular pace: the yaw grows linearly with time.
        EXPECT_NEAR(math::Angle(t.SampleRotation(c.time), math::Euler(0, c.yaw, 0)), 0.0f, 0.05f);
        EXPECT_EQ(t.SampleActive(c.time), c.active);
    }
    // Events come out sorted by time, with their argument.
    ASSERT_EQ(clip->events.size(), 2u);
    // Footstep at 0.5 is second in the JSON and must arrive at index 0, which moves Hit at 1.0 to
    // index 1. The size is asserted first because both indices are read directly.
    EXPECT_EQ(clip->events[0].method, "Footstep");
    EXPECT_EQ(clip->events[1].arg, Json(3));
}

TEST(ClipSampling, WrapTimeLoopsOrHolds) {
    auto clip = Clip(R"({ "name": "c", "length": 2.0, "loop": true, "tracks": [ { "path": "", "position": [[0,0,0,0],[2,0,0,0]] } ] })");
    ASSERT_TRUE(clip);
    // With a length of 2, time 5 is two full cycles plus 1.
    EXPECT_FLOAT_EQ(clip->WrapTime(5.0f), 1.0f);
    // Negative time wraps from the end, -0.5 + 2 = 1.5; a bare fmod would leave it at -0.5.
    EXPECT_FLOAT_EQ(clip->WrapTime(-0.5f), 1.5f);
    // An exact multiple of the length lands on the start of the cycle, not on its end.
    EXPECT_FLOAT_EQ(clip->WrapTime(4.0f), 0.0f);
    // The second argument overrides the clip's own loop flag, which is true here. Without looping
    // the time is clamped to the range 0 to 2, so 5 becomes 2 and -1 becomes 0.
    EXPECT_FLOAT_EQ(clip->WrapTime(5.0f, false), 2.0f);
    EXPECT_FLOAT_EQ(clip->WrapTime(-1.0f, false), 0.0f);
}

TEST(ClipParsing, ProblemsAreReported) {
    struct Case {
        const char* name;
        const char* json;
        const char* expected;  // part of a problem text
        // Fatal problems leave no clip at all; the others are reported and the clip is still
        // returned.
        bool fatal;
    };
    // Each row holds one small clip with one mistake. In the half-turn row the yaw goes from -100
    // to 100, a step of 200 degrees, where interpolating along the shorter arc would turn 160
    // degrees the other way. In the loop row x starts at 0 and ends at 1, so the figure would jump
    // at each repeat. Only the last three rows are fatal.
    const Case cases[] = {
        {"unknown top-level key", R"({ "length": 1, "lenght": 2, "tracks": [] })", "unknown key \"lenght\"", false},
        {"unknown track key", R"({ "length": 1, "tracks": [ { "path": "A", "postion": [[0,0,0,0]] } ] })", "unknown key \"postion\"", false},
        {"track without keys", R"({ "length": 1, "tracks": [ { "path": "A" } ] })", "no keys", false},
        {"track without path", R"({ "length": 1, "tracks": [ { "rotation": [[0,0,0,0]] } ] })", "needs a \"path\"", false},
        {"duplicate path", R"({ "length": 1, "tracks": [ { "path": "A", "position": [[0,0,0,0]] }, { "path": "A", "position": [[0,1,0,0]] } ] })",
         "second track", false},
        {"malformed key", R"({ "length": 1, "tracks": [ { "path": "A", "position": [[0, 1, 2]] } ] })", "[time, x, y, z]", false},
        {"unsorted keys", R"({ "length": 1, "tracks": [ { "path": "A", "position": [[0.5,0,0,0],[0.2,0,0,0]] } ] })", "must increase", false},
        {"keys past the length", R"({ "length": 1, "tracks": [ { "path": "A", "position": [[0,0,0,0],[2,0,0,0]] } ] })", "past the clip's length", false},
        {"half-turn rotation step", R"({ "length": 1, "tracks": [ { "path": "A", "rotation": [[0,0,-100,0],[1,0,100,0]] } ] })", "half a turn", false},
        {"loop that does not close", R"({ "length": 1, "loop": true, "tracks": [ { "path": "A", "position": [[0,0,0,0],[1,1,0,0]] } ] })",
         "differs from the start", false},
        {"event outside the clip", R"({ "length": 1, "tracks": [], "events": [ { "time": 3, "method": "Hit" } ] })", "outside the clip", false},
        {"event without method", R"({ "length": 1, "tracks": [], "events": [ { "time": 0.5 } ] })", "needs a \"time\" and a \"method\"", false},
        {"zero length", R"({ "length": 0, "tracks": [] })", "positive number", true},
        {"no length and no keys", R"({ "tracks": [] })", "no \"length\"", true},
        {"not an object", R"([1, 2])", "must be a JSON object", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadReport report;
        auto clip = Clip(c.json, &report);
        ASSERT_FALSE(report.problems.empty());
        // Only a fragment is matched, so the rest of the message can be reworded without breaking
        // the row.
        EXPECT_NE(report.Summary().find(c.expected), std::string::npos) << report.Summary();
        // The report's ok() turns false for fatal problems only, so a non-empty problem list does
        // not by itself mean that loading failed.
        EXPECT_EQ(!report.ok(), c.fatal);
        EXPECT_EQ(clip == nullptr, c.fatal);
    }
}

TEST(ClipParsing, LengthDefaultsToTheLastKeyAndNameToTheFallback) {
    LoadReport report;
    // The JSON has neither a length nor a name. The last key at 1.25 supplies the length and the
    // final argument supplies the name, both without a problem being reported. With no keys to
    // derive it from, a missing length is fatal, as the parsing table shows.
    auto clip = AnimationClip::FromJson(Json::parse(R"({ "tracks": [ { "path": "A", "position": [[0,0,0,0],[1.25,1,0,0]] } ] })"),
                                        "x", report, "fallback");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(report.problems.empty()) << report.Summary();
    EXPECT_FLOAT_EQ(clip->length, 1.25f);
    EXPECT_EQ(clip->name, "fallback");
}

TEST(ClipEvents, CrossingsTable) {
    // Events sit at both 0 and 1.0, which are the same moment once the clip loops. That makes the
    // order at the loop point visible: the old cycle's end comes before the new cycle's start.
    auto clip = Clip(R"({ "name": "e", "length": 1.0, "loop": true, "tracks": [],
      "events": [ { "time": 0, "method": "A" }, { "time": 0.5, "method": "B" }, { "time": 1.0, "method": "C" } ] })");
    ASSERT_TRUE(clip);
    struct Case {
        const char* name;
        bool loop;
        float from, to;
        bool includeFrom;
        const char* expected;
    };
    // A step covers the times after from up to and including to, and includeFrom adds from itself.
    // Consecutive steps therefore share a boundary without firing its event twice. Times are not
    // wrapped: from 0.6 to 2.6 the crossings are C and A at 1.0, B at 1.5, C and A at 2.0, and B
    // at 2.5, which gives CABCAB.
    const Case cases[] = {
        {"first step after a start includes time 0", true, 0.0f, 0.1f, true, "A"},
        {"a later step starting on an event excludes it", true, 0.5f, 0.6f, false, ""},
        {"an event exactly at the end of the step counts", true, 0.4f, 0.5f, false, "B"},
        {"crossing the loop point: the end, then the next cycle's start", true, 0.9f, 1.1f, false, "CA"},
        {"a long step fires every cycle crossed, in order", true, 0.6f, 2.6f, false, "CABCAB"},
        {"non-looping: events fire once, the end included", false, 0.4f, 5.0f, false, "BC"},
        {"non-looping: nothing after the end", false, 1.5f, 3.0f, false, ""},
        {"time going backwards fires nothing", true, 0.6f, 0.4f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const ClipEvent*> out;
        // The loop argument decides, not the clip's own flag: the clip is marked as looping, yet
        // the non-looping rows must stop at its end.
        CollectClipEvents(*clip, c.loop, c.from, c.to, c.includeFrom, out);
        // One-letter method names joined in order let a single string comparison check which
        // events fired, how often and in what sequence.
        std::string got;
        for (const ClipEvent* e : out) got += e->method;
        EXPECT_EQ(got, c.expected);
    }
}

class ClipBindingTest : public AnimFixture {};

TEST_F(ClipBindingTest, MissingPathsAreSkippedWithOneWarningPerClipAndObject) {
    auto clip = Clip(R"({ "name": "wave", "length": 1, "tracks": [
        { "path": "Arm", "position": [[0, 1, 2, 3]] },
        { "path": "Arm/Hand", "position": [[0, 4, 5, 6]] },
        { "path": "Leg", "position": [[0, 7, 8, 9]] } ] })");
    GameObject* a = Make("A", {"Arm"});
    GameObject* b = Make("B", {"Arm"});
    // Both objects share one clip instance, so a warning remembered per clip alone would appear
    // only once in total.
    for (GameObject* go : {a, b}) {
        auto* anim = go->AddComponent<Animation>();
        anim->AddClip(clip);
        anim->Play("wave");
    }
    // Several frames are needed to tell the warning counts apart: with two objects, one warning
    // per frame would give 10 and one per missing track would give 4.
    Step(5);
    EXPECT_EQ(log.Count("no object at"), 2);  // one for A, one for B: not one per frame, not one per track
    // Both missing paths must be listed in the same message, in track order. Arm/Hand counts as
    // missing although its parent Arm exists.
    EXPECT_EQ(log.Count("\"Arm/Hand\", \"Leg\""), 2);
    // The track that resolves still plays.
    EXPECT_EQ(a->FindChild("Arm")->transform().localPosition(), Vector3(1, 2, 3));
}

TEST_F(ClipBindingTest, EmptyPathAnimatesTheObjectItselfAndRestPoseIsTakenAtBinding) {
    GameObject* go = Make("Cam", {"Pivot"});
    // The pivot is moved before Bind because binding reads the rest pose; a later move would not
    // show up in restPosition.
    go->FindChild("Pivot")->transform().SetLocalPosition({5, 5, 5});
    AnimationRig rig;
    rig.Attach(go);
    std::shared_ptr<const AnimationClip> clip = Clip(R"({ "name": "c", "length": 1, "tracks": [
        { "path": "", "position": [[0, 1, 0, 0]] }, { "path": "Pivot", "rotation": [[0, 0, 90, 0]] } ] })");
    // The binding has one entry per track, in track order, and each entry is the index of the rig
    // slot that the track drives. Hence binding[1] leads to the Pivot's slot.
    const std::vector<int>& binding = rig.Bind(clip);
    ASSERT_EQ(binding.size(), 2u);
    ASSERT_EQ(rig.size(), 2u);
    EXPECT_EQ(rig.slot(static_cast<size_t>(binding[1])).restPosition, Vector3(5, 5, 5));
    AnimPose pose;
    // Sample only fills the pose; the transforms change when Apply writes it. Both need the
    // binding made for this same clip.
    rig.Sample(*clip, binding, 0.0f, pose);
    rig.Apply(pose);
    EXPECT_EQ(go->transform().localPosition(), Vector3(1, 0, 0));
    // Only the animated property is written: the pivot keeps its position, gets the rotation.
    EXPECT_EQ(go->FindChild("Pivot")->transform().localPosition(), Vector3(5, 5, 5));
    EXPECT_NEAR(go->FindChild("Pivot")->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST(PoseMixing, WeightsAreNormalisedPerProperty) {
    AnimPose a(1), b(1);
    a[0].position = {0, 0, 0};
    a[0].rotation = math::Euler(0, 0, 0);
    // The has flags tell the mixer which properties of a slot count, so a value that is set
    // without its flag carries no weight.
    a[0].has = kPosePosition | kPoseRotation;
    b[0].position = {4, 0, 0};
    b[0].has = kPosePosition;  // b sets no rotation
    // The mixer is used in a fixed order: Begin with the slot count, one Add per weighted pose,
    // then End to get the result. The x sum is 0 * 0.25 + 4 * 0.25 = 1, and dividing by the
    // position weight of 0.5 gives 2. The rotation is divided by a's 0.25 alone, so b does not
    // dilute it.
    PoseMixer m;
    m.Begin(1);
    m.Add(a, 0.25f);
    m.Add(b, 0.25f);
    // The output pose starts without a size; End gives it its slot before out[0] is read.
    AnimPose out;
    m.End(out);
    EXPECT_NEAR(out[0].position.x, 2.0f, 1e-5f);  // equal weights, however small
    EXPECT_NEAR(math::Angle(out[0].rotation, math::Identity()), 0.0f, 1e-3f);  // only a's rotation
    EXPECT_EQ(out[0].has, kPosePosition | kPoseRotation);
}

}  // namespace
