// Reflection through Describe: printing fields, calling operations by name, statics, enums and
// records nested in lists.
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::RtProbe;

namespace {

// "peer" names B, which comes later in the list, so references must resolve regardless of object
// order. The modes mix names and numbers, and "tower" omits wait and marker to exercise the
// defaults.
const char* kScene = R"({ "name": "Reflect", "objects": [
  { "name": "World", "children": [ { "name": "Thing" }, { "name": "Off", "active": false } ] },
  { "name": "A", "components": [ { "type": "RtProbe", "id": "alpha", "value": 12, "speed": 0.5, "mode": "Run",
      "offset": [1, 2.5, -3], "target": "World/Thing", "peer": "B", "items": [ "World/Thing", "World/Off" ],
      "routes": [
        { "id": "north", "mode": "Walk", "points": [ { "name": "gate", "at": [1, 0, 2], "wait": 1.5, "marker": "World/Thing" },
                                                    { "name": "tower", "at": { "x": 4, "y": 5, "z": 6 } } ] },
        { "id": "south", "mode": 2, "points": [] } ] } ] },
  { "name": "B", "components": [ { "type": "RtProbe", "id": "beta", "mode": 0 } ] }
] })";

// Loads the scene afresh for each test and fetches the probes of A and B. No frame is stepped
// here, so the start events are still to come and show up at a test's first Step. Events are
// cleared before the load to drop what earlier tests left, and after it to drop what loading
// recorded.
class ReflectionTest : public longshot::test::SceneFixture {
protected:
    RtProbe* a = nullptr;
    RtProbe* b = nullptr;
    void SetUp() override {
        Events().clear();
        // A static outlives the fixture, and one test below changes it to 6, so it is reset for
        // each test.
        RtProbe::sCounter = 5;
        SceneFixture::SetUp();
        LoadString(kScene);
        a = Get<RtProbe>("A");
        b = Get<RtProbe>("B");
        Events().clear();
    }
    // Runs a schema over the component's described fields that picks out the one asked for. The
    // optional flag separates an unknown field from one whose text happens to be empty.
    std::string Print(Component& c, const std::string& field, bool* found = nullptr) {
        FindSchema fs(field);
        Visit(c, fs);
        if (found) *found = fs.foundField;
        return fs.fieldText;
    }
};

TEST_F(ReflectionTest, FieldsPrintAsText) {
    struct Row {
        const char* field;
        const char* text;
    };
    const Row rows[] = {
        {"id", "alpha"},
        {"value", "12"},
        {"speed", "0.5"},
        {"mode", "Run"},
        {"offset", "(1, 2.5, -3)"},
        {"frameCallbacks", "false"},
        {"target", "World/Thing (active)"},
        {"peer", "RtProbe on B"},
        {"pivot", "null"},
        {"items", "2 [World/Thing (active), World/Off (inactive)]"},
        {"counter", "5"},
    };
    for (const Row& r : rows) {
        bool found = false;
        EXPECT_EQ(Print(*a, r.field, &found), r.text) << r.field;
        EXPECT_TRUE(found) << r.field;
    }
    // Starts as true so that the check proves Print wrote false.
    bool found = true;
    Print(*a, "noSuchField", &found);
    EXPECT_FALSE(found);
    // A destroyed target prints as null.
    Destroy(Find("World/Thing"));
    // Destruction takes effect at the end of the frame, so the step must come before the reads.
    // The list then keeps its length of 2, with null in the dead object's slot.
    Step(1);
    EXPECT_EQ(Print(*a, "target"), "null");
    EXPECT_EQ(Print(*a, "items"), "2 [null, World/Off (inactive)]");
}

TEST_F(ReflectionTest, OperationsByName) {
    EXPECT_TRUE(a->CallMethod("Ping"));
    EXPECT_EQ(Joined(), "alpha:ping");
    EXPECT_TRUE(a->CallMethod("Add", 5));
    // The value runs from the scene's 12: 12 + 5 = 17, 17 - 20 = -3, and the call without an
    // argument adds 0.
    EXPECT_EQ(a->value, 17);
    EXPECT_TRUE(a->CallMethod("Add", -20));
    EXPECT_EQ(a->value, -3);
    EXPECT_TRUE(a->CallMethod("Add"));  // a missing argument reads as 0
    EXPECT_EQ(a->value, -3);
    EXPECT_FALSE(a->CallMethod("NoSuchOperation"));
    EXPECT_FALSE(a->CallMethod("value")) << "a field is not an operation";
    EXPECT_EQ(Joined(), "alpha:ping");
    // Timed calls by name reach the same operations.
    a->Invoke("Ping", 0.0f);
    Step(1);
    // The first ping is the direct call above. The timed one, even with zero delay, waits for the
    // step and runs after both start events, since this is the first frame after the load.
    EXPECT_EQ(Joined(), "alpha:ping alpha:start beta:start alpha:ping");
    a->Invoke("NoSuchOperation", 0.0f);
    Step(1);
    EXPECT_TRUE(log().Contains("RtProbe.NoSuchOperation couldn't be called"));
}

TEST_F(ReflectionTest, StaticsAreReadableButNeverLoadedOrCopied) {
    LoadString(R"({ "objects": [ { "name": "S", "components": [ { "type": "RtProbe", "counter": 99 } ] } ] })");
    EXPECT_EQ(RtProbe::sCounter, 5) << "a scene file must not write a static";
    // A value other than the initial 5 and the file's 99 shows that printing reads the live
    // static.
    RtProbe::sCounter = 6;
    bool found = false;
    EXPECT_EQ(Print(*Get<RtProbe>("S"), "counter", &found), "6");
    EXPECT_TRUE(found);
    // Writing a component (as a copy does) leaves statics out.
    {
        FieldContext& ctx = LiveFieldContext();
        WriteSchema ws(ctx);
        Visit(*Get<RtProbe>("S"), ws);
        EXPECT_FALSE(ws.result.contains("counter"));
        // Proves that the visit did write fields, so the absence of "counter" is not just an empty
        // result.
        EXPECT_TRUE(ws.result.contains("value"));
    }
    Instantiate(Find("S"));
    EXPECT_EQ(RtProbe::sCounter, 6);
}

TEST_F(ReflectionTest, EnumsByNameAndNumber) {
    EXPECT_EQ(a->mode, RtMode::Run);
    EXPECT_EQ(b->mode, RtMode::Idle) << "0 is Idle";
    EXPECT_EQ(a->routes[1].mode, RtMode::Run) << "2 is Run";
    EXPECT_EQ(a->routes[0].mode, RtMode::Walk);
    // Written back by name, so a copy or a save reads the same value.
    FindSchema fs("mode");
    Visit(*a, fs);
    // The comparison is with the name, so writing the number 2 would fail even though it loads as
    // the same mode.
    EXPECT_EQ(fs.fieldValue, Json("Run"));
}

TEST_F(ReflectionTest, RecordsNestedInListsLoad) {
    // The size checks are ASSERTs because the lines after them index into the lists, which would
    // be out of bounds on a short one.
    ASSERT_EQ(a->routes.size(), 2u);
    const rt_test::RtRoute& north = a->routes[0];
    EXPECT_EQ(north.id, "north");
    ASSERT_EQ(north.points.size(), 2u);
    EXPECT_EQ(north.points[0].name, "gate");
    EXPECT_EQ(north.points[0].at, Vector3(1, 0, 2));
    EXPECT_EQ(north.points[0].wait, 1.5f);
    EXPECT_EQ(north.points[0].marker.Get(), Find("World/Thing"));
    EXPECT_EQ(north.points[1].name, "tower");
    EXPECT_EQ(north.points[1].at, Vector3(4, 5, 6)) << "vectors may be written as {x, y, z}";
    EXPECT_EQ(north.points[1].wait, 0.25f) << "a missing field keeps the record's default";
    EXPECT_FALSE(north.points[1].marker);
    EXPECT_EQ(a->routes[1].id, "south");
    EXPECT_TRUE(a->routes[1].points.empty());

    // A copy carries the records; its references stay on the outside objects.
    GameObject* copy = Instantiate(Find("A"));
    auto* c = copy->GetComponent<RtProbe>();
    ASSERT_EQ(c->routes.size(), 2u);
    ASSERT_EQ(c->routes[0].points.size(), 2u);
    EXPECT_EQ(c->routes[0].points[1].at, Vector3(4, 5, 6));
    EXPECT_EQ(c->routes[0].points[0].marker.Get(), Find("World/Thing"));
    // The scene gave this mode as the number 2; the copy must still hold Run.
    EXPECT_EQ(c->routes[1].mode, RtMode::Run);
}

}  // namespace
