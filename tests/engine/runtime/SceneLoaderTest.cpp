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

const char* kRunning = R"({ "name": "Running", "objects": [
  { "name": "Player", "components": [ { "type": "RtProbe", "id": "player" } ] } ] })";

const char* kButtonTemplate = R"({ "template": {
  "name": "Button",
  "components": [ { "type": "RtProbe", "id": "btn", "target": "Button/Icon", "peer": "Button/Icon" } ],
  "children": [ { "name": "Icon", "components": [ { "type": "RtProbe", "id": "icon" } ] } ]
} })";

/// `levels` objects nested as children, the innermost being `innermost` (JSON text).
std::string Nested(int levels, const std::string& innermost) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({ "name": "L)" + std::to_string(i) + R"(", "children": [ )";
    s += innermost;
    for (int i = 0; i < levels; ++i) s += " ] }";
    return s;
}

std::string SceneWith(const std::string& objects) { return R"({ "name": "Bad", "objects": [ )" + objects + " ] }"; }

class SceneLoaderTest : public longshot::test::SceneFixture {
protected:
    TempAssets assets{"loader"};
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
        assets.Write("templates/Button.json", kButtonTemplate);
        assets.Write("templates/Loop.json",
                     R"({ "template": { "name": "Loop", "children": [ { "instance": "templates/Loop.json" } ] } })");
        assets.Write("templates/Ping.json",
                     R"({ "template": { "name": "Ping", "children": [ { "instance": "templates/Pong.json" } ] } })");
        assets.Write("templates/Pong.json",
                     R"({ "template": { "name": "Pong", "children": [ { "instance": "templates/Ping.json" } ] } })");
        assets.Write("templates/Deep.json", R"({ "template": )" + Nested(30, R"({ "name": "Bottom" })") + " }");
        assets.Use(engine());
        LoadString(kRunning);
        Step(1);
        Events().clear();
    }
};

struct FailRow {
    const char* name;
    std::string json;                 // scene text loaded as "bad.json"; empty: `file` is loaded
    std::string file;                 // a scene file under the assets folder
    std::vector<std::string> expect;  // fragments of the error text
};

TEST_F(SceneLoaderTest, FatalProblemsFailTheLoadAndLeaveTheRunningSceneUntouched) {
    // A scene file one byte over the size limit (sparse, so it costs no disk).
    const std::string big = assets.Write("scenes/Big.json", "{");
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
        {"override of an object the instance does not have",
         SceneWith(R"({ "instance": "templates/Button.json", "name": "Play",
             "overrides": [ { "path": "Nope", "component": "RtProbe", "fields": { "value": 1 } } ] })"), "",
         {"bad.json: Play: overrides", "no object \"Nope\" in the instance"}},
    };
    GameObject* player = Find("Player");
    Ref<RtProbe> playerProbe = player->GetComponent<RtProbe>();
    const size_t objects = engine().activeScene().ObjectCount();
    for (const FailRow& r : rows) {
        SCOPED_TRACE(r.name);
        Events().clear();
        log().Clear();
        std::string error;
        const bool ok = r.json.empty() ? engine().LoadSceneNow(r.file, &error)
                                       : engine().LoadSceneFromString(r.json, "bad.json", &error);
        EXPECT_FALSE(ok);
        for (const std::string& e : r.expect) EXPECT_NE(error.find(e), std::string::npos) << "missing \"" << e << "\" in:\n" << error;
        EXPECT_TRUE(log().Contains("scene load failed"));
        // The running scene is untouched: same scene, same objects, no callbacks.
        EXPECT_EQ(engine().activeScene().name(), "Running");
        EXPECT_EQ(Find("Player"), player);
        EXPECT_TRUE(playerProbe);
        EXPECT_EQ(engine().activeScene().ObjectCount(), objects);
        EXPECT_EQ(Joined(), "");
    }
    Step(1);
    EXPECT_TRUE(playerProbe);
}

struct WarnRow {
    const char* name;
    std::string objectJson;  // the object "A", with one problem
    std::string warning;     // the one warning expected
    std::function<void(SceneLoaderTest&)> check;
};

TEST_F(SceneLoaderTest, UnknownKeysAndMistypedValuesWarnOnceAndKeepTheDefault) {
    auto probe = [](SceneLoaderTest& t) { return t.Get<RtProbe>("A"); };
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
    };
    for (const WarnRow& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        log().Clear();
        std::string error;
        ASSERT_TRUE(engine().LoadSceneFromString(SceneWith(r.objectJson), "w.json", &error)) << error;
        EXPECT_EQ(log().Count(ELogLevel::Warning), 1) << "exactly one warning";
        EXPECT_EQ(log().Count(r.warning), 1) << "expected the warning \"" << r.warning << "\"";
        EXPECT_EQ(log().Count(ELogLevel::Error), 0);
        ASSERT_NE(Find("A"), nullptr);
        r.check(*this);
    }
}

TEST_F(SceneLoaderTest, TemplateInstancesWithOverrides) {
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
    auto* playIcon = Get<RtProbe>("Play/Icon");
    ASSERT_NE(playIcon, nullptr);
    EXPECT_EQ(playIcon->id, "playIcon");
    EXPECT_EQ(playIcon->value, 3);
    auto* playRoot = play->GetComponent<RtProbe>();
    EXPECT_EQ(playRoot->id, "btn") << "fields that are not overridden keep the template's values";
    EXPECT_EQ(playRoot->speed, 9.0f);
    EXPECT_FALSE(playRoot->enabled());
    EXPECT_NE(play->GetComponent<RtHitHead>(), nullptr);
    EXPECT_NE(Find("Play/Extra"), nullptr);
    // References inside each instance point into that instance.
    EXPECT_EQ(playRoot->target.Get(), Find("Play/Icon"));
    EXPECT_EQ(playRoot->peer.Get(), playIcon);
    auto* quitRoot = Get<RtProbe>("Quit");
    ASSERT_NE(quitRoot, nullptr);
    EXPECT_EQ(quitRoot->target.Get(), Find("Quit/Icon"));
    EXPECT_EQ(Get<RtProbe>("Quit/Icon")->id, "icon") << "the other instance is not overridden";
    EXPECT_TRUE(quitRoot->enabled());
    // The scene refers into instances by their instance names.
    auto* other = Get<RtProbe>("Other");
    EXPECT_EQ(other->target.Get(), Find("Play/Icon"));
    EXPECT_EQ(other->peer.Get(), quitRoot);
    EXPECT_EQ(log().Count(ELogLevel::Warning), 0);
}

TEST_F(SceneLoaderTest, CheckFileReportsEveryProblem) {
    const std::string path = assets.Write("scenes/Two.json", SceneWith(R"({ "name": "A", "components": [ { "type": "Nope" } ] },
        { "name": "B", "components": [ { "type": "Nada" } ], "colour": 1 })"));
    const LoadReport report = SceneBuilder::CheckFile(path, assets.root().string());
    EXPECT_FALSE(report.ok());
    const std::string text = report.Summary();
    EXPECT_NE(text.find("error: " + path + ": A: Nope: unknown component type"), std::string::npos) << text;
    EXPECT_NE(text.find("error: " + path + ": B: Nada: unknown component type"), std::string::npos) << text;
    EXPECT_NE(text.find("warning: " + path + ": B: unknown key \"colour\""), std::string::npos) << text;
    EXPECT_EQ(engine().activeScene().name(), "Running");
}

}  // namespace
