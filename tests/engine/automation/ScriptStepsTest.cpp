// The script player's own steps that reach through the engine: "tap" presses and releases a UI
// object at its centre through the real pointer path, and a scene load that fails anywhere in a
// run ends it as a load failure rather than as a failed step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/ui/UI.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {
namespace {

/// Records what the pointer path delivers, and asks for a scene that does not exist on request.
class TapProbe final : public eng::Behaviour, public eng::IPointerHandler {
    ENG_COMPONENT(TapProbe)
public:
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    void Describe(eng::Schema& s) override { s.Method("LoadMissing", &TapProbe::LoadMissing); }
    void OnPointerDown(const eng::PointerEventData&) override { Events().push_back("down:" + name()); }
    void OnPointerUp(const eng::PointerEventData&) override { Events().push_back("up:" + name()); }
    void OnPointerClick(const eng::PointerEventData&) override { Events().push_back("click:" + name()); }
    void LoadMissing() { eng::SceneManager::LoadScene("NoSuchScene"); }
};
ENG_REGISTER(TapProbe);

// 1280x720, canvas units are pixels. Boxes (x, y, w, h from the bottom-left): A 100,100,200,100;
// Cover 150,120,100,60 lies over A's centre; Off is switched off; Plain has no RectTransform.
std::string Box(const std::string& name, int x, int y, int w, int h, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", )" + extra + R"("components": [ {"type": "RectTransform", "anchorMin": [0, 0], )" +
           R"("anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) +
           R"(]}, {"type": "Image"}, {"type": "TapProbe"} ] })";
}

class ScriptStepsTest : public SceneFixture {
public:
    void SetUp() override {
        SceneFixture::SetUp();
        TapProbe::Events().clear();
        LoadString(R"({ "name": "Taps", "objects": [
            { "name": "Canvas", "components": [ {"type": "RectTransform"}, {"type": "Canvas"} ], "children": [ )" +
                   Box("A", 100, 100, 200, 100) + ", " + Box("B", 600, 100, 200, 100) + ", " +
                   Box("Cover", 150, 120, 100, 60) + ", " + Box("Off", 900, 100, 100, 100, R"("active": false, )") +
                   R"( ] },
            { "name": "Plain", "components": [ {"type": "TapProbe"} ] } ] })");
        Step(1);
    }
    eng::EScriptEnd Run(const std::string& steps, std::string& failure) {
        eng::ScriptRunner runner(host(), kDt);
        std::string error;
        EXPECT_TRUE(runner.LoadText(R"({ "steps": [ )" + steps + " ] }", error)) << error;
        return runner.Run(failure);
    }
};

TEST_F(ScriptStepsTest, TapPressesAndReleasesAtTheCentreThroughThePointerPath) {
    struct Case {
        const char* path;
        std::vector<std::string> events;
        const char* failure;  ///< "" when the step passes
        const char* warning;  ///< a logged line, or ""
    };
    const Case cases[] = {
        {"Canvas/B", {"down:B", "up:B", "click:B"}, "", ""},
        // Something drawn over the centre takes the tap, as it would from a finger; the step says so.
        {"Canvas/A", {"down:Cover", "up:Cover", "click:Cover"}, "", "tap: Canvas/Cover lies over Canvas/A"},
        {"Canvas/Off", {}, "step 0 (tap): object \"Canvas/Off\" is inactive", ""},
        {"Plain", {}, "step 0 (tap): object \"Plain\" has no RectTransform", ""},
        {"Canvas/Nope", {}, "step 0 (tap): no object \"Canvas/Nope\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TapProbe::Events().clear();
        log().Clear();
        std::string failure;
        const eng::EScriptEnd end = Run(R"({ "tap": ")" + std::string(c.path) + R"(" })", failure);
        EXPECT_EQ(end, *c.failure ? eng::EScriptEnd::StepFailed : eng::EScriptEnd::Passed);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(TapProbe::Events(), c.events);
        if (*c.warning) {
            EXPECT_TRUE(log().Contains(c.warning));
        } else {
            EXPECT_FALSE(log().Contains("lies over"));
        }
    }
}

TEST_F(ScriptStepsTest, AFailingSceneLoadEndsTheRunAsALoadFailure) {
    struct Case {
        const char* steps;
        eng::EScriptEnd end;
        const char* failure;
    };
    const Case cases[] = {
        {R"({ "load": "NoSuchScene" })", eng::EScriptEnd::LoadFailed, "step 0 (load): scene load failed: "},
        // A load the game asks for while the script waits counts the same.
        {R"({ "call": { "component": "TapProbe", "method": "LoadMissing" } }, { "wait": 0.1 })",
         eng::EScriptEnd::LoadFailed, "step 1 (wait): scene load failed: "},
        {R"({ "expectLog": "never logged" })", eng::EScriptEnd::StepFailed, "step 0 (expectLog): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        std::string failure;
        EXPECT_EQ(Run(c.steps, failure), c.end);
        EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
        if (c.end == eng::EScriptEnd::LoadFailed) {
            EXPECT_NE(failure.find("NoSuchScene"), std::string::npos) << failure;
        }
    }
}

}  // namespace
}  // namespace longshot::test
