// The loader's validation step (OnValidate after every field, before every creation callback),
// component references that name their component type, and the scene-unloaded notification.
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::RtProbe;
using rt_test::TempAssets;

namespace {

/// Derives `twice` from `base` in its validation step and reports what it saw.
class RtValidated : public Behaviour {
    ENG_COMPONENT(RtValidated)
public:
    std::string id = "?";
    int base = 1;
    int twice = 0;
    int limit = 10;
    Ref<GameObject> peer;
    // Typed as the base Behaviour, so the reference tests can aim it at an RtProbe, an RtValidated
    // or an RtHitBody and compare which one was picked.
    Ref<Behaviour> part;
    // What validation saw (not fields: copies do not take them).
    bool sawBase = false, sawTwice = false;
    std::string peerSeen;

    // The names given here are the JSON keys, and OnValidate passes the same strings to Wrote(),
    // so renaming a field means changing both places and the scene texts below.
    void Describe(Schema& s) override {
        s.Field("id", id);
        s.Field("base", base);
        s.Field("twice", twice);
        s.Field("limit", limit);
        s.Field("peer", peer);
        s.Field("part", part);
    }
    // Records what the loader had filled in by now, then derives twice from base. A written twice
    // that disagrees is reported and still replaced: base 4 with twice 99 warns, because 99 is not
    // 8, and leaves 8.
    void OnValidate(ValidationContext& ctx) override {
        Events().push_back(id + ":validate");
        sawBase = ctx.Wrote("base");
        sawTwice = ctx.Wrote("twice");
        // A peer left out of the document stays null, so test it before asking for its name.
        peerSeen = peer ? peer->name() : "none";
        // Must stay ahead of the assignment below, which overwrites the loaded value that the
        // warning compares and prints.
        if (sawTwice && twice != base * 2) ctx.Warn("twice " + std::to_string(twice) + " is not twice base");
        twice = base * 2;
        // Noted when the document gave no twice, so a single validation yields a note or possibly
        // a warning, but not both.
        if (!sawTwice) ctx.Note("twice prepared as " + std::to_string(twice));
    }
    void Awake() override { Events().push_back(id + ":awake"); }
};
// Registration lets the scene texts create this component by the name in their "type" key.
ENG_REGISTER(RtValidated);

// Sets base but not twice, so a plain instance derives 8 and an instance override of twice has
// something to disagree with.
const char* kTemplate = R"({ "template": {
  "name": "Widget", "components": [ { "type": "RtValidated", "id": "tpl", "base": 4 } ] } })";

class ValidationTest : public longshot::test::SceneFixture {
protected:
    TempAssets assets{"validation"};
    // The event log is shared between tests, so it is emptied before anything loads. The template
    // file has to be on disk before a scene or a Prefab names it.
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
        assets.Write("templates/Widget.json", kTemplate);
        assets.Use(engine());
    }
    RtValidated* V(const std::string& path) { return Get<RtValidated>(path); }
};

// A points forward to B, and W mixes template fields with overrides, so one load covers reference
// order, field tracking and callback order. The three validations must all come before the first
// awake.
TEST_F(ValidationTest, RunsOncePerComponentInDocumentOrderAfterReferencesAndBeforeAnyAwake) {
    LoadString(R"({ "name": "V", "objects": [
      { "name": "A", "components": [ { "type": "RtValidated", "id": "a", "base": 3, "peer": "B" } ] },
      { "name": "B", "components": [ { "type": "RtValidated", "id": "b", "twice": 2 } ] },
      { "instance": "templates/Widget.json", "name": "W",
        "overrides": [ { "component": "RtValidated", "fields": { "id": "w", "twice": 99 } } ] } ] })");
    // The last entry reads "w" and not "tpl" because the override of id is applied before
    // validation runs.
    EXPECT_EQ(Joined(), "a:validate b:validate w:validate a:awake b:awake w:awake");
    // The reference to a later object is already resolved.
    EXPECT_EQ(V("A")->peerSeen, "B");
    // Wrote() sees the template's own fields and the instance's overrides together.
    EXPECT_TRUE(V("A")->sawBase);
    EXPECT_FALSE(V("A")->sawTwice);
    // B writes twice but not base, so base keeps its default of 1 and the written 2 agrees with
    // it. That is why B causes no warning.
    EXPECT_FALSE(V("B")->sawBase);
    // base comes from the template and twice from the override, yet both count as written.
    EXPECT_TRUE(V("W")->sawBase);
    EXPECT_TRUE(V("W")->sawTwice);
    // Derived values are what the components run with.
    EXPECT_EQ(V("A")->twice, 6);
    // Base 4 from the template gives 8, which replaces the overridden 99.
    EXPECT_EQ(V("W")->twice, 8);
    // A load logs the validation's warnings, never its notes.
    EXPECT_TRUE(log().Contains("W: RtValidated: twice 99 is not twice base"));
    EXPECT_FALSE(log().Contains("twice prepared"));
    // W is the single source of a warning here: A produced a note, and B's value was consistent.
    EXPECT_EQ(log().Count(ELogLevel::Warning), 1);
}

// Runs the same validation through CheckFile, which hands back warnings and notes in a report
// where a load would use the log.
TEST_F(ValidationTest, CheckFileReportsNotesAndWarningsOfScenesAndTemplates) {
    // A has base 5 and no twice, which gives a note about 10. B writes 7 against the default base
    // of 1, which gives a warning because 7 is not 2.
    const std::string scene = assets.Write("scenes/V.json", R"({ "name": "V", "objects": [
      { "name": "A", "components": [ { "type": "RtValidated", "id": "a", "base": 5 } ] },
      { "name": "B", "components": [ { "type": "RtValidated", "id": "b", "twice": 7 } ] } ] })");
    const LoadReport report = SceneBuilder::CheckFile(scene, assets.root().string());
    // A validation warning is listed among the problems without making the report fail, so ok()
    // and an empty problem list are different questions.
    EXPECT_TRUE(report.ok()) << report.Summary();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].Text(), scene + ": B: RtValidated: twice 7 is not twice base");
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(report.notes[0].Text(), scene + ": A: RtValidated: twice prepared as 10");
    // Notes are not problems: the summary leaves them out.
    EXPECT_EQ(report.Summary().find("prepared"), std::string::npos);

    // A template can be checked by itself, with no scene around it: its base of 4 yields the note
    // about 8.
    const LoadReport tpl = SceneBuilder::CheckFile(assets.Path("templates/Widget.json"), assets.root().string());
    ASSERT_EQ(tpl.notes.size(), 1u);
    EXPECT_NE(tpl.notes[0].message.find("twice prepared as 8"), std::string::npos);
}

// Instantiating from a template goes through validation, while copying a live object skips it so
// that state changed at run time survives.
TEST_F(ValidationTest, TemplateInstancesAreValidatedAndCopiesOfLiveObjectsAreNot) {
    LoadString(R"({ "name": "V", "objects": [] })");
    Events().clear();
    GameObject* w = engine().Instantiate(Prefab{"templates/Widget.json", {}});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Joined(), "tpl:validate tpl:awake");
    EXPECT_EQ(w->GetComponent<RtValidated>()->twice, 8);

    // The value 50 deliberately breaks the rule twice = base * 2. Validation on the copy would put
    // it back to 8, so the check at the end would notice.
    w->GetComponent<RtValidated>()->twice = 50;  // changed at run time: a copy keeps it
    Events().clear();
    GameObject* copy = engine().Instantiate(w);
    EXPECT_EQ(Joined(), "tpl:awake");
    EXPECT_EQ(copy->GetComponent<RtValidated>()->twice, 50);
}

TEST_F(ValidationTest, ComponentReferencesMayNameTheComponentType) {
    // The order of Holder's components matters: RtProbe stands first so that a bare path resolves
    // to it, and the other two can be reached by type.
    LoadString(R"({ "name": "R", "objects": [
      { "name": "Holder", "components": [ { "type": "RtProbe", "id": "first" }, { "type": "RtValidated", "id": "v" },
                                          { "type": "RtHitBody" } ] },
      { "name": "ByPath", "components": [ { "type": "RtValidated", "part": "Holder" } ] },
      { "name": "ByType", "components": [ { "type": "RtValidated",
          "part": { "object": "Holder", "component": "RtValidated" } } ] },
      { "name": "ByBase", "components": [ { "type": "RtValidated",
          "part": { "object": "Holder", "component": "RtHitBase" } } ] } ] })");
    // A bare path takes the first component the field can hold; a type picks among them,
    // derived types included.
    EXPECT_EQ(V("ByPath")->part.Get(), Get<RtProbe>("Holder"));
    EXPECT_EQ(V("ByType")->part.Get(), V("Holder"));
    // RtHitBase is not the listed type of any component on Holder; RtHitBody is accepted as
    // derived from it.
    EXPECT_EQ(V("ByBase")->part.Get(), Get<rt_test::RtHitBody>("Holder"));

    struct Row {
        const char* name;
        const char* ref;
        const char* message;
    };
    const Row rows[] = {
        {"no such component there", R"({ "object": "Holder", "component": "RtHitHead" })",
         "has no component of the referenced type RtHitHead"},
        {"unknown type", R"({ "object": "Holder", "component": "Nope" })", "referenced type Nope"},
        {"missing object", R"({ "object": "Nobody", "component": "RtProbe" })", "does not name an object"},
    };
    // Splices each reference into an otherwise valid scene, so the failure can be put down to the
    // reference. Unlike a validation warning, a bad reference makes the load return false and fill
    // the error text.
    for (const Row& row : rows) {
        std::string error;
        const std::string json = std::string(R"({ "name": "Bad", "objects": [
          { "name": "Holder", "components": [ { "type": "RtProbe" }, { "type": "RtHitBody" } ] },
          { "name": "User", "components": [ { "type": "RtValidated", "part": )") + row.ref + " } ] } ] }";
        EXPECT_FALSE(engine().LoadSceneFromString(json, "bad.json", &error)) << row.name;
        EXPECT_NE(error.find(row.message), std::string::npos) << row.name << ": " << error;
    }
}

// The listener writes to the same log as the probes, which makes its position between the old
// teardown and the new awake visible in one string.
TEST_F(ValidationTest, SceneUnloadedListenersRunAfterTheOldSceneIsGoneAndBeforeTheNewOneWakes) {
    LoadString(R"({ "name": "First", "objects": [ { "name": "P", "components": [ { "type": "RtProbe", "id": "old" } ] } ] })");
    Step(1);
    // Drops the first scene's start-up events, so the expected string begins with its teardown.
    Events().clear();
    std::vector<std::string> seen;
    const int id = SceneManager::AddSceneUnloaded([&](const std::string& name) {
        seen.push_back(name);
        Events().push_back("unloaded:" + name);
    });
    LoadString(R"({ "name": "Second", "objects": [ { "name": "P", "components": [ { "type": "RtProbe", "id": "new" } ] } ] })");
    EXPECT_EQ(Joined(), "old:disable old:destroy unloaded:First new:awake new:enable");
    // Removed before the next load, or unloading "Second" would add another name to seen. The
    // callback also captures that local by reference and must not outlive the test.
    SceneManager::RemoveSceneUnloaded(id);
    LoadString(R"({ "name": "Third", "objects": [] })");
    EXPECT_EQ(seen, std::vector<std::string>{"First"});
}

}  // namespace
