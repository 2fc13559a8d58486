// The scene loader's problems: fatal ones fail the load with a message naming the place and leave
// the running scene alone; unknown keys and mistyped values warn once and keep the default.
#include <filesystem>

#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::RtHitHead;
using rt_test::RtProbe;
using rt_test::TempAssets;

namespace {

// SetUp loads this scene before each test. Its name and its one object are what later checks
// compare with: after a refused load the active scene must still be called "Running" and "Player"
// must still be the same object.
const char* kRunning = R"({ "name": "Running", "objects": [
  { "name": "Player", "components": [ { "type": "RtProbe", "id": "player" } ] } ] })";

// The references use the template's own root name, "Button/Icon", although the scenes give the
// instances other names such as "Play" and "Quit". The same path serves both fields: `target`
// takes the object itself, `peer` takes the RtProbe on it.
const char* kButtonTemplate = R"({ "template": {
  "name": "Button",
  "components": [ { "type": "RtProbe", "id": "btn", "target": "Button/Icon", "peer": "Button/Icon" } ],
  "children": [ { "name": "Icon", "components": [ { "type": "RtProbe", "id": "icon" } ] } ]
} })";

/// `levels` objects nested as children, the innermost being `innermost` (JSON text).
std::string Nested(int levels, const std::string& innermost) {
    // Each level adds one object and one "children" list, so the JSON gets two brackets deeper per
    // level. Nested(2, X) gives L0 holding L1 holding X; with 0 levels the result is X alone.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({ "name": "L)" + std::to_string(i) + R"(", "children": [ )";
    s += innermost;
    for (int i = 0; i < levels; ++i) s += " ] }";
    return s;
}

// Several objects can be passed as one comma-separated text. The scene is named "Bad", so a
// document that was loaded by mistake shows up as a change of the active scene's name.
std::string SceneWith(const std::string& objects) { return R"({ "name": "Bad", "objects": [ )" + objects + " ] }"; }

// Writes the templates, points the engine at their folder and leaves a settled "Running" scene
// with an empty event list. Tests that expect a refusal rely on that state as their point of
// comparison.
class SceneLoaderTest : public longshot::test::SceneFixture {
protected:
    // A member, so it exists before SetUp writes into it and outlives the test body. Tests add
    // their own templates and scene files to the same folder.
    TempAssets assets{"loader"};
    void SetUp() override {
        // The event list lives outside the fixture, so entries of an earlier test would still be
        // in it.
        Events().clear();
        SceneFixture::SetUp();
        assets.Write("templates/Button.json", kButtonTemplate);
        // The shortest possible cycle: expanding the template reaches the same file again through
        // its own child.
        assets.Write("templates/Loop.json",
                     R"({ "template": { "name": "Loop", "children": [ { "instance": "templates/Loop.json" } ] } })");
        // Ping and Pong form a cycle of two files, which a check that only compares a template
        // with its direct parent would not notice. Starting from Ping, the file met for the second
        // time is Ping.json, and that is the one the error must name.
        assets.Write("templates/Ping.json",
                     R"({ "template": { "name": "Ping", "children": [ { "instance": "templates/Pong.json" } ] } })");
        assets.Write("templates/Pong.json",
                     R"({ "template": { "name": "Pong", "children": [ { "instance": "templates/Ping.json" } ] } })");
        // 30 levels plus "Bottom" make 31 nested objects, which stays below the limit of 48
        // levels. The text is about 62 brackets deep, also below the JSON limit of 96. Only when a
        // scene puts the instance under 20 more levels does the total reach 51 and break the
        // object limit, so the row that uses it tests the depth after expansion and not the depth
        // of either text.
        assets.Write("templates/Deep.json", R"({ "template": )" + Nested(30, R"({ "name": "Bottom" })") + " }");
        // -2e308 follows the JSON number grammar but lies beyond the largest finite double, about
        // 1.8e308. The error has to come from reading the template and carry the template's file
        // name.
        assets.Write("templates/Huge.json",
                     R"({ "template": { "name": "Huge", "components": [ { "type": "RtProbe", "speed": -2e308 } ] } })");
        // From here on a relative path such as "templates/Button.json" in a scene is looked up in
        // the temporary folder.
        assets.Use(engine());
        LoadString(kRunning);
        // One frame lets the Start callback of the new probe run. Clearing the list afterwards
        // removes awake, enable and start, so a test that expects Joined() to be empty sees only
        // what its own loads caused.
        Step(1);
        Events().clear();
    }
};

// One row is one load that must fail. Either `json` or `file` is filled, and the empty one decides
// which load function runs. Each fragment in `expect` must occur in the error, but their order is
// not checked.
struct FailRow {
    const char* name;
    std::string json;                 // scene text loaded as "bad.json"; empty: `file` is loaded
    std::string file;                 // a scene file under the assets folder
    std::vector<std::string> expect;  // fragments of the error text
};

// All rows run against one scene without a restart. A load that damages the running scene
// therefore also shows in the rows after it.
TEST_F(SceneLoaderTest, FatalProblemsFailTheLoadAndLeaveTheRunningSceneUntouched) {
    // A scene file one byte over the size limit (sparse, so it costs no disk).
    const std::string big = assets.Write("scenes/Big.json", "{");
    // The size becomes 33554433 bytes, one more than the 33554432 named in the expected message.
    // The content is not valid JSON either, so the row also shows that the size is reported and
    // not a parse error.
    std::filesystem::resize_file(big, SceneBuilder::kMaxFileBytes + 1);

    const FailRow rows[] = {
        {"malformed JSON gives line and column",
         "{\n  \"objects\": [\n    { \"name\": \"A\" \n  ]\n}", "",
         {"bad.json", "malformed JSON", "line 4, column 3"}},
        {"truncated JSON", R"({ "objects": [ { "name": "A" })", "", {"bad.json", "malformed JSON", "line 1"}},
        {"JSON nested deeper than the limit",
         SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe", "items": )" + std::string(100, '[') +
                   std::string(100, ']') + " } ] }"),
         "", {"bad.json", "nested deeper than 96"}},
        {"objects nested deeper than the limit through a template",
         SceneWith(Nested(20, R"({ "instance": "templates/Deep.json" })")), "",
         {"templates/Deep.json", "nested deeper than 48 levels"}},
        {"file over the size limit", "", big, {"Big.json", "over the limit of 33554432"}},
        {"missing file", "", assets.Path("scenes/Nope.json"), {"Nope.json", "no such file"}},
        {"no objects list", R"({ "name": "Bad" })", "", {"bad.json", "needs an \"objects\" list"}},
        {"unknown component type",
         SceneWith(R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "Nope" } ] } ] })"), "",
         {"bad.json: A/B: Nope: unknown component type \"Nope\""}},
        {"unresolvable reference names file, object path, component and field",
         SceneWith(R"({ "name": "A", "children": [ { "name": "B", "components": [ { "type": "RtProbe", "target": "A/Ghost" } ] } ] })"),
         "", {"bad.json: A/B: RtProbe: target: reference \"A/Ghost\" does not name an object"}},
        {"unresolvable reference inside a record in a list",
         SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe",
             "routes": [ { "id": "r", "points": [ { "name": "p", "marker": "Ghost" } ] } ] } ] })"),
         "", {"bad.json: A: RtProbe: routes.points.marker: reference \"Ghost\""}},
        {"a reference into the running scene does not resolve in a new scene",
         SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe", "target": "Player" } ] })"), "",
         {"bad.json: A: RtProbe: target: reference \"Player\" does not name an object"}},
        {"component reference to an object without that component",
         SceneWith(R"({ "name": "A" }, { "name": "B", "components": [ { "type": "RtProbe", "peer": "A" } ] })"), "",
         {"bad.json: B: RtProbe: peer", "has no component of the referenced type"}},
        {"a template that instances itself",
         SceneWith(R"({ "instance": "templates/Loop.json" })"), "",
         {"templates/Loop.json", "contains an instance of itself"}},
        {"templates that instance each other",
         SceneWith(R"({ "instance": "templates/Ping.json" })"), "",
         {"templates/Ping.json", "contains an instance of itself"}},
        {"missing template",
         SceneWith(R"({ "name": "A", "children": [ { "instance": "templates/Nope.json" } ] })"), "",
         {"bad.json: A", "templates/Nope.json", "no such file"}},
        {"a number too large for a double",
         SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe", "speed": 1e400 } ] })"), "",
         {"bad.json: malformed JSON at line 1, column", "the number 1e400 is out of range"}},
        {"a number too large for a double in a template", SceneWith(R"({ "instance": "templates/Huge.json" })"), "",
         {"templates/Huge.json: malformed JSON", "-2e308 is out of range"}},
        {"an override path that is not text",
         SceneWith(R"({ "instance": "templates/Button.json", "name": "Play",
             "overrides": [ { "path": 5, "component": "RtProbe", "fields": { "value": 1 } } ] })"), "",
         {"bad.json: Play: overrides: path: expected an object path inside the instance, got 5"}},
        {"override of an object the instance does not have",
         SceneWith(R"({ "instance": "templates/Button.json", "name": "Play",
             "overrides": [ { "path": "Nope", "component": "RtProbe", "fields": { "value": 1 } } ] })"), "",
         {"bad.json: Play: overrides", "no object \"Nope\" in the instance"}},
    };
    // The pointer shows that Find still returns the same object, and the handle shows that the
    // probe on it is still alive. A scene rebuilt from the same text would pass a check by name,
    // but the old handle would then be empty.
    GameObject* player = Find("Player");
    Ref<RtProbe> playerProbe = player->GetComponent<RtProbe>();
    // The count reveals objects left behind by a half-built document, which a lookup of "Player"
    // would not notice.
    const size_t objects = engine().activeScene().ObjectCount();
    for (const FailRow& r : rows) {
        SCOPED_TRACE(r.name);
        // The log and the events are emptied for each row, so a message from the previous failure
        // cannot satisfy the checks of this one.
        Events().clear();
        log().Clear();
        std::string error;
        // File rows carry absolute paths, made by Write or Path. Text rows get the made-up name
        // "bad.json", which the expected messages then start with or contain.
        const bool ok = r.json.empty() ? engine().LoadSceneNow(r.file, &error)
                                       : engine().LoadSceneFromString(r.json, "bad.json", &error);
        // EXPECT and not ASSERT, so one failing row does not hide the results of the others.
        EXPECT_FALSE(ok);
        for (const std::string& e : r.expect) EXPECT_NE(error.find(e), std::string::npos) << "missing \"" << e << "\" in:\n" << error;
        // The failure has to reach the log as well as the caller's string, since a caller may pass
        // no string.
        EXPECT_TRUE(log().Contains("scene load failed"));
        // The running scene is untouched: same scene, same objects, no callbacks.
        EXPECT_EQ(engine().activeScene().name(), "Running");
        EXPECT_EQ(Find("Player"), player);
        EXPECT_TRUE(playerProbe);
        EXPECT_EQ(engine().activeScene().ObjectCount(), objects);
        // An empty list covers both sides. No probe of the old scene was disabled or destroyed,
        // and no probe of the refused document was woken, which would have shown as "?:awake" for
        // a probe without an id.
        EXPECT_EQ(Joined(), "");
    }
    // Destruction can be deferred to a later point of the frame, so a wrongly requested destroy of
    // the old scene would show only after a frame has run.
    Step(1);
    EXPECT_TRUE(playerProbe);
}

// One row is one load that must succeed with a single warning. `check` receives the fixture
// because the object it looks at exists only after the load, long after the table was built.
struct WarnRow {
    const char* name;
    std::string objectJson;  // the object "A", with one problem
    std::string warning;     // the one warning expected
    std::function<void(SceneLoaderTest&)> check;
};

TEST_F(SceneLoaderTest, UnknownKeysAndMistypedValuesWarnOnceAndKeepTheDefault) {
    // Looks the probe up at the time of the call. A pointer taken here would be useless, as each
    // row loads a new scene.
    auto probe = [](SceneLoaderTest& t) { return t.Get<RtProbe>("A"); };
    // Several numbers are chosen so that cutting them to 32 bits gives a believable value.
    // 4294967296 is 2^32 and would become layer 0 or `false`; 4294967303 is 2^32 + 7 and would
    // become 7. Those results equal the defaults, so in these rows it is the warning, not the
    // value, that proves the range check. 1e39 fits a double but not a float, whose limit is about
    // 3.4e38. One bad number in a vector rejects the whole vector: the offset stays 0, 0, 0 and
    // does not take the 1 and the 2.
    const WarnRow rows[] = {
        {"unknown key on an object", R"({ "name": "A", "colour": "red", "components": [ { "type": "RtProbe" } ] })",
         "w.json: A: unknown key \"colour\"", [&](SceneLoaderTest& t) { EXPECT_NE(probe(t), nullptr); }},
        {"unknown key on a component", R"({ "name": "A", "components": [ { "type": "RtProbe", "speeed": 3 } ] })",
         "w.json: A: RtProbe: unknown key \"speeed\"", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->speed, 1.5f); }},
        {"unknown key in a transform", R"({ "name": "A", "transform": { "positon": [1, 2, 3] }, "components": [ { "type": "RtProbe" } ] })",
         "w.json: A: transform: unknown key \"positon\"",
         [](SceneLoaderTest& t) { EXPECT_EQ(t.Find("A")->transform().position(), Vector3(0, 0, 0)); }},
        {"unknown key in a record", R"({ "name": "A", "components": [ { "type": "RtProbe", "routes": [ { "id": "r", "colour": 1 } ] } ] })",
         "w.json: A: RtProbe: routes: unknown key \"colour\"",
         [&](SceneLoaderTest& t) {
             // The assertion protects the index on the next line. The record itself is kept
             // although one of its keys is unknown, and its valid `id` is still read.
             ASSERT_EQ(probe(t)->routes.size(), 1u);
             EXPECT_EQ(probe(t)->routes[0].id, "r");
         }},
        {"text for an integer", R"({ "name": "A", "components": [ { "type": "RtProbe", "value": "ten" } ] })",
         "w.json: A: RtProbe: value: expected integer, got text \"ten\"", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->value, 7); }},
        {"a fraction for an integer", R"({ "name": "A", "components": [ { "type": "RtProbe", "value": 2.5 } ] })",
         "w.json: A: RtProbe: value: expected integer", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->value, 7); }},
        {"bool for a number", R"({ "name": "A", "components": [ { "type": "RtProbe", "speed": true } ] })",
         "w.json: A: RtProbe: speed: expected number, got bool", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->speed, 1.5f); }},
        {"unknown enum name", R"({ "name": "A", "components": [ { "type": "RtProbe", "mode": "Fly" } ] })",
         "w.json: A: RtProbe: mode: unknown value \"Fly\"", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->mode, RtMode::Walk); }},
        {"two numbers for a vector", R"({ "name": "A", "components": [ { "type": "RtProbe", "offset": [1, 2] } ] })",
         "w.json: A: RtProbe: offset: expected 3 numbers", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->offset, Vector3(0, 0, 0)); }},
        {"a number for a reference", R"({ "name": "A", "components": [ { "type": "RtProbe", "target": 5 } ] })",
         "w.json: A: RtProbe: target: expected an object path", [&](SceneLoaderTest& t) { EXPECT_FALSE(probe(t)->target); }},
        {"text for a list", R"({ "name": "A", "components": [ { "type": "RtProbe", "items": "A" } ] })",
         "w.json: A: RtProbe: items: expected list", [&](SceneLoaderTest& t) { EXPECT_TRUE(probe(t)->items.empty()); }},
        {"text for active", R"({ "name": "A", "active": "yes", "components": [ { "type": "RtProbe" } ] })",
         "w.json: A: active: expected true or false", [](SceneLoaderTest& t) { EXPECT_TRUE(t.Find("A")->activeSelf()); }},
        {"text for enabled", R"({ "name": "A", "components": [ { "type": "RtProbe", "enabled": "no" } ] })",
         "w.json: A: RtProbe: enabled: expected true or false", [&](SceneLoaderTest& t) { EXPECT_TRUE(probe(t)->enabled()); }},
        {"a layer out of range", R"({ "name": "A", "layer": 40, "components": [ { "type": "RtProbe" } ] })",
         "w.json: A: layer: expected a layer number 0 to 31", [](SceneLoaderTest& t) { EXPECT_EQ(t.Find("A")->layer(), 0); }},
        {"a layer past 32 bits", R"({ "name": "A", "layer": 4294967296, "components": [ { "type": "RtProbe" } ] })",
         "w.json: A: layer: expected a layer number 0 to 31", [](SceneLoaderTest& t) { EXPECT_EQ(t.Find("A")->layer(), 0); }},
        {"an integer past 32 bits", R"({ "name": "A", "components": [ { "type": "RtProbe", "value": 4294967303 } ] })",
         "w.json: A: RtProbe: value: the number 4294967303 is out of range", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->value, 7); }},
        {"an integer past 64 bits", R"({ "name": "A", "components": [ { "type": "RtProbe", "value": 18446744073709551615 } ] })",
         "w.json: A: RtProbe: value: the number 18446744073709551615 is out of range",
         [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->value, 7); }},
        {"a whole number as a huge float", R"({ "name": "A", "components": [ { "type": "RtProbe", "value": 1e300 } ] })",
         "w.json: A: RtProbe: value: the number 1e+300 is out of range", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->value, 7); }},
        {"a number too large for a float", R"({ "name": "A", "components": [ { "type": "RtProbe", "speed": 1e39 } ] })",
         "w.json: A: RtProbe: speed: the number 1e+39 is out of range", [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->speed, 1.5f); }},
        {"a vector number too large for a float", R"({ "name": "A", "components": [ { "type": "RtProbe", "offset": [1, 1e39, 2] } ] })",
         "w.json: A: RtProbe: offset: a number of [1, 1e+39, 2] is out of range for a float",
         [&](SceneLoaderTest& t) { EXPECT_EQ(probe(t)->offset, Vector3(0, 0, 0)); }},
        {"a bool given as a large integer", R"({ "name": "A", "components": [ { "type": "RtProbe", "frameCallbacks": 4294967296 } ] })",
         "w.json: A: RtProbe: frameCallbacks: expected bool", [&](SceneLoaderTest& t) { EXPECT_FALSE(probe(t)->frameCallbacks); }},
    };
    for (const WarnRow& r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh start per row keeps the object "A" of one row from being found in the next. The
        // log is cleared afterwards, so anything logged by the restart is not counted. No row uses
        // a template, so the assets folder plays no part here.
        Restart();
        log().Clear();
        std::string error;
        // A failed load ends the whole test here, because the checks below read objects of the
        // loaded scene.
        ASSERT_TRUE(engine().LoadSceneFromString(SceneWith(r.objectJson), "w.json", &error)) << error;
        // The first count takes in all warnings and the second only those with the expected text.
        // Both being 1 means that the expected warning came once and nothing else was reported.
        EXPECT_EQ(log().Count(ELogLevel::Warning), 1) << "exactly one warning";
        EXPECT_EQ(log().Count(r.warning), 1) << "expected the warning \"" << r.warning << "\"";
        EXPECT_EQ(log().Count(ELogLevel::Error), 0);
        // The row checks dereference the object and its probe without testing them first.
        ASSERT_NE(Find("A"), nullptr);
        r.check(*this);
    }
}

// Six forms times three fields give 18 loads. The content of "$h" makes no difference: an empty
// list, text, a pair of numbers or an extra key beside it must all lead to the same refusal, not
// to a warning about a mistyped value.
TEST_F(SceneLoaderTest, FilesNameObjectsByPathAndNeverByHandle) {
    // The handle form is how the engine copies live objects in memory; in a file it would name
    // whatever object happens to hold that slot, so it is refused wherever it appears.
    const char* forms[] = {R"({"$h": []})", R"({"$h": [1]})", R"({"$h": "x"})", R"({"$h": [0, 0]})",
                           R"({"$h": [1, 1]})", R"({"$h": [1, 1], "x": 2})"};
    // One field for each way a reference is read: to an object, to a component, and as an element
    // of a list.
    const char* fields[] = {"target", "peer", "items"};
    for (const char* form : forms)
        for (const char* field : fields) {
            // `items` is a list, so the form is wrapped to stand where one element is read: {"$h":
            // [1]} becomes [{"$h": [1]}]. The single references take the form as it is.
            const std::string value = std::string(field) == "items" ? std::string("[") + form + "]" : form;
            SCOPED_TRACE(std::string(field) + " = " + form);
            std::string error;
            EXPECT_FALSE(engine().LoadSceneFromString(
                SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe", ")" + std::string(field) + "\": " +
                          value + " } ] }"),
                "h.json", &error));
            // The message names the field but no list index, so the same expected text fits
            // `items` as well as the two single references.
            EXPECT_NE(error.find("h.json: A: RtProbe: " + std::string(field) +
                                 ": a reference names an object by its path; the handle form"),
                      std::string::npos)
                << error;
            EXPECT_EQ(engine().activeScene().name(), "Running");
        }
    // A template instantiated at run time refuses it too.
    assets.Write("templates/Handle.json",
                 R"({ "template": { "name": "H", "components": [ { "type": "RtProbe", "target": {"$h": [1, 1]} } ] } })");
    // Instantiate hands back no error text, only a null pointer, so the reason is looked for in
    // the log. The log still holds the earlier refusals, but the searched text begins with the
    // template's name, which those do not contain.
    EXPECT_EQ(Instantiate(Prefab{"templates/Handle.json", {}}), nullptr);
    EXPECT_TRUE(log().Contains("templates/Handle.json: H: RtProbe: target: a reference names an object by its path"));
}

// Covers the two ways in which one bad document could flood the log: a single huge value and a
// huge number of small problems.
TEST_F(SceneLoaderTest, BadValuesAreQuotedShortAndProblemsAreCounted) {
    // A million-number list where text belongs, and a list of 100,000 numbers where object paths
    // belong: the warnings quote an excerpt, and past a hundred only their number is kept.
    std::string million = "[";
    // The text comes to about 2 MB, all of which would land in the log if the value were quoted in
    // full.
    for (int i = 0; i < 1000000; ++i) million += (i ? ",7" : "7");
    million += "]";
    std::string paths = "[";
    for (int i = 0; i < 100000; ++i) paths += (i ? ",1" : "1");
    paths += "]";
    log().Clear();
    std::string error;
    // The load succeeds, because values of the wrong type are only warnings, however many there
    // are.
    ASSERT_TRUE(engine().LoadSceneFromString(
        SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe", "id": )" + million + R"(, "items": )" + paths + " } ] }"),
        "big.json", &error))
        << error;
    // The sum runs over the whole log. The bound of 40000 leaves roughly 400 bytes for each of the
    // hundred listed problems and rejects any line that quotes the list in full.
    size_t bytes = 0;
    for (const LogLine& l : log().Lines()) bytes += l.text.size();
    EXPECT_LT(bytes, 40000u) << "the log stays small";
    // The excerpt shows the first elements, and the count of 1000000 items tells the reader how
    // much was left out.
    EXPECT_EQ(log().Count("big.json: A: RtProbe: id: expected text, got list [7, 7, 7"), 1);
    EXPECT_EQ(log().Count("(1000000 items)"), 1);
    // The bad `id` takes one of the listed places, so one fewer is left for `items`. There are
    // 100,001 problems in all: one for `id` and 100,000 for the elements. With 100 listed, 1 + 99,
    // the remaining 99,901 appear only as a number.
    EXPECT_EQ(log().Count("items: expected an object path"), static_cast<int>(LoadReport::kMaxListed) - 1);
    EXPECT_EQ(log().Count("... and 99901 more problems"), 1);
    EXPECT_EQ(Get<RtProbe>("A")->id, "?");

    // The same counting holds for fatal problems: the load fails and says how many were left out.
    std::string ghosts = "[";
    // 500 paths that name no object. The loader has to go on after the first fatal problem to
    // count them all: 100 are listed and 400 are summed up.
    for (int i = 0; i < 500; ++i) ghosts += std::string(i ? "," : "") + "\"Ghost" + std::to_string(i) + "\"";
    ghosts += "]";
    EXPECT_FALSE(engine().LoadSceneFromString(
        SceneWith(R"({ "name": "A", "components": [ { "type": "RtProbe", "items": )" + ghosts + " } ] }"), "ghosts.json",
        &error));
    EXPECT_NE(error.find("error: ... and 400 more problems"), std::string::npos) << error.substr(error.size() - 200);
}

TEST_F(SceneLoaderTest, ADocumentOverTheObjectLimitIsRefused) {
    // 70 copies of a template of 1,000 objects: more than the loader builds for one document.
    std::string children;
    // 999 children and the root "T" make exactly 1,000 objects per instance, which keeps the
    // totals below easy to work out.
    for (int i = 0; i < 999; ++i) children += std::string(i ? "," : "") + R"({ "name": "C)" + std::to_string(i) + R"(" })";
    assets.Write("templates/Thousand.json", R"({ "template": { "name": "T", "children": [ )" + children + " ] } }");
    std::string objects;
    // The document itself has only 70 entries, but they expand to 70,000 objects, more than the
    // limit of 65,536. Counting the entries of the document alone would let it through.
    for (int i = 0; i < 70; ++i)
        objects += std::string(i ? "," : "") + R"({ "instance": "templates/Thousand.json", "name": "T)" + std::to_string(i) + R"(" })";
    std::string error;
    EXPECT_FALSE(engine().LoadSceneFromString(SceneWith(objects), "many.json", &error));
    EXPECT_NE(error.find("many.json: the document creates more than 65536 objects (templates expanded), the loader's limit"),
              std::string::npos)
        << error;
    EXPECT_EQ(engine().activeScene().name(), "Running");
    // 60 copies stay inside the limit.
    objects.clear();
    // 60 instances make 60,000 objects. That this load succeeds right after the refused one also
    // shows that the count starts anew for each document.
    for (int i = 0; i < 60; ++i)
        objects += std::string(i ? "," : "") + R"({ "instance": "templates/Thousand.json", "name": "T)" + std::to_string(i) + R"(" })";
    EXPECT_TRUE(engine().LoadSceneFromString(SceneWith(objects), "many.json", &error)) << error;
}

TEST_F(SceneLoaderTest, TemplateInstancesWithOverrides) {
    // The first override has a path, "Icon", counted from the root of the instance and without the
    // instance's name. The second has none and so applies to the root itself. "components" and
    // "children" on an instance add to what the template brings. References from the scene, as in
    // "Other", use the instance names.
    LoadString(R"({ "name": "Menu", "objects": [
      { "instance": "templates/Button.json", "name": "Play", "transform": { "position": [1, 2, 3] },
        "overrides": [ { "path": "Icon", "component": "RtProbe", "fields": { "id": "playIcon", "value": 3 } },
                       { "component": "RtProbe", "enabled": false, "fields": { "speed": 9 } } ],
        "components": [ { "type": "RtHitHead" } ],
        "children": [ { "name": "Extra" } ] },
      { "instance": "templates/Button.json", "name": "Quit" },
      { "name": "Other", "components": [ { "type": "RtProbe", "id": "other", "target": "Play/Icon", "peer": "Quit" } ] }
    ] })");
    GameObject* play = Find("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->transform().position(), Vector3(1, 2, 3));
    // This probe comes from the template, but the lookup uses the instance name "Play", since
    // "Button" no longer names anything in this scene.
    auto* playIcon = Get<RtProbe>("Play/Icon");
    ASSERT_NE(playIcon, nullptr);
    EXPECT_EQ(playIcon->id, "playIcon");
    EXPECT_EQ(playIcon->value, 3);
    auto* playRoot = play->GetComponent<RtProbe>();
    EXPECT_EQ(playRoot->id, "btn") << "fields that are not overridden keep the template's values";
    // The override changes `speed` and the enabled state of the root, while its `id`, checked
    // above, comes through from the template.
    EXPECT_EQ(playRoot->speed, 9.0f);
    EXPECT_FALSE(playRoot->enabled());
    EXPECT_NE(play->GetComponent<RtHitHead>(), nullptr);
    EXPECT_NE(Find("Play/Extra"), nullptr);
    // References inside each instance point into that instance.
    EXPECT_EQ(playRoot->target.Get(), Find("Play/Icon"));
    EXPECT_EQ(playRoot->peer.Get(), playIcon);
    auto* quitRoot = Get<RtProbe>("Quit");
    ASSERT_NE(quitRoot, nullptr);
    // The second instance is made from the same text, so a resolver that took the first match in
    // the scene would wrongly lead to "Play/Icon".
    EXPECT_EQ(quitRoot->target.Get(), Find("Quit/Icon"));
    EXPECT_EQ(Get<RtProbe>("Quit/Icon")->id, "icon") << "the other instance is not overridden";
    EXPECT_TRUE(quitRoot->enabled());
    // The scene refers into instances by their instance names.
    auto* other = Get<RtProbe>("Other");
    // `target` receives the object at "Play/Icon". `peer` names only the object "Quit" and
    // receives the RtProbe found on it.
    EXPECT_EQ(other->target.Get(), Find("Play/Icon"));
    EXPECT_EQ(other->peer.Get(), quitRoot);
    // The keys of instances and overrides must be known to the loader, so none of them may cause
    // an unknown-key warning.
    EXPECT_EQ(log().Count(ELogLevel::Warning), 0);
}

// The check must go on after the first fatal problem. Two unknown types in two objects are
// reported together with a warning from the second one, so an author sees them in one pass.
TEST_F(SceneLoaderTest, CheckFileReportsEveryProblem) {
    const std::string path = assets.Write("scenes/Two.json", SceneWith(R"({ "name": "A", "components": [ { "type": "Nope" } ] },
        { "name": "B", "components": [ { "type": "Nada" } ], "colour": 1 })"));
    // No engine is passed in, so the assets folder is given as an argument. The path appears in
    // the messages just as it was handed over.
    const LoadReport report = SceneBuilder::CheckFile(path, assets.root().string());
    EXPECT_FALSE(report.ok());
    const std::string text = report.Summary();
    EXPECT_NE(text.find("error: " + path + ": A: Nope: unknown component type"), std::string::npos) << text;
    EXPECT_NE(text.find("error: " + path + ": B: Nada: unknown component type"), std::string::npos) << text;
    EXPECT_NE(text.find("warning: " + path + ": B: unknown key \"colour\""), std::string::npos) << text;
    // Checking a file builds a report and does not replace the running scene.
    EXPECT_EQ(engine().activeScene().name(), "Running");
}

}  // namespace
