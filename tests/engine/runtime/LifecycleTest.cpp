// The callback order of the object model, pinned as one table.
#include <functional>

#include "TestComponents.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::Rec;

namespace {

// A at the root with components a1 and a2 (a2 disabled), child B with b; C starts inactive with c.
const char* kScene = R"({ "name": "Life", "objects": [
  { "name": "A", "components": [ { "type": "Rec", "id": "a1" }, { "type": "Rec", "id": "a2", "enabled": false } ],
    "children": [ { "name": "B", "components": [ { "type": "Rec", "id": "b" } ] } ] },
  { "name": "C", "active": false, "components": [ { "type": "Rec", "id": "c" } ] }
] })";

struct LifecycleCase {
    const char* name;
    // The base fixture type is passed, so a case that needs R casts it to LifecycleTest; this
    // holds because CallbackOrderTable passes itself.
    std::function<void(longshot::test::SceneFixture&, Engine&)> act;
    const char* expected;
};

class LifecycleTest : public longshot::test::SceneFixture {
public:
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
    }
    // Public because the table's lambdas call it through a LifecycleTest reference. The path must
    // exist; an id that is not on that object gives null.
    Rec* R(const std::string& path, const std::string& id) {
        for (Rec* r : Find(path)->GetComponents<Rec>())
            if (r->id == id) return r;
        return nullptr;
    }
};

TEST_F(LifecycleTest, CallbackOrderTable) {
    const LifecycleCase cases[] = {
        {"load: create then enable per component, in document order; inactive and disabled wait",
         [](auto&, Engine&) {}, "a1:awake a1:enable a2:awake b:awake b:enable"},
        {"first frame: start before the first update",
         [](auto& f, Engine&) { Events().clear(); f.Step(1); }, "a1:start b:start"},
        {"hide a parent: children are deactivated too, disabled components stay silent",
         [](auto& f, Engine&) { Events().clear(); f.Find("A")->SetActive(false); }, "a1:disable b:disable"},
        {"hiding again fires nothing",
         [](auto& f, Engine&) {
             // The first hide only sets the state up; its events are dropped, so the row sees the
             // second call alone.
             f.Find("A")->SetActive(false);
             Events().clear();
             f.Find("A")->SetActive(false);
         },
         ""},
        {"show an object for the first time: create inside the show, even for disabled components",
         [](auto& f, Engine&) { Events().clear(); f.Find("C")->SetActive(true); }, "c:awake c:enable"},
        {"enable a component: enable now, start in the next frame",
         [](auto& f, Engine&) {
             f.Step(1);
             Events().clear();
             static_cast<LifecycleTest&>(f).R("A", "a2")->SetEnabled(true);
             // The bar separates what happened inside the call from what the next frame did.
             Events().push_back("|");
             f.Step(1);
         },
         "a2:enable | a2:start"},
        {"setting the same enabled value again fires nothing",
         [](auto& f, Engine&) {
             Events().clear();
             static_cast<LifecycleTest&>(f).R("A", "a1")->SetEnabled(true);
         },
         ""},
        {"disable then enable before start: start runs once, later",
         [](auto& f, Engine&) {
             // The first frame starts a1 and b but skips a2, which is disabled again by then; the
             // second starts it, and the third shows that it does not start twice.
             Rec* a2 = static_cast<LifecycleTest&>(f).R("A", "a2");
             Events().clear();
             a2->SetEnabled(true);
             a2->SetEnabled(false);
             f.Step(1);
             a2->SetEnabled(true);
             f.Step(1);
             f.Step(1);
         },
         "a2:enable a2:disable a1:start b:start a2:enable a2:start"},
        {"destroy: deferred to the end of the frame, disable then destroy, children included",
         [](auto& f, Engine&) {
             f.Step(1);
             Events().clear();
             // Before a frame has run, A can still be found. a2 was created but never enabled, so
             // it gets a destroy without a disable.
             Destroy(f.Find("A"));
             Events().push_back(f.Find("A") ? "still-there" : "gone");
             f.Step(1);
             Events().push_back(f.Find("A") ? "still-there" : "gone");
         },
         "still-there a1:disable b:disable a1:destroy a2:destroy b:destroy gone"},
        {"instantiate a live object: create and enable before it returns, start next frame",
         [](auto& f, Engine& e) {
             f.Step(1);
             Events().clear();
             // The originals have started already, so the starts after the bar belong to the copy.
             // Its a2 is created but stays disabled like the source, hence no enable and no start.
             GameObject* copy = e.Instantiate(f.Find("A"));
             copy->SetName("A2");
             Events().push_back("|");
             f.Step(1);
         },
         "a1:awake a1:enable a2:awake b:awake b:enable | a1:start b:start"},
        {"re-enabling never starts again",
         [](auto& f, Engine&) {
             f.Step(1);
             Events().clear();
             f.Find("A")->SetActive(false);
             f.Find("A")->SetActive(true);
             f.Step(1);
         },
         "a1:disable b:disable a1:enable b:enable"},
    };
    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a freshly loaded scene. Only the load row depends on this clear,
        // since the others clear again before they act.
        Events().clear();
        Restart();
        LoadString(kScene);
        c.act(*this, engine());
        EXPECT_EQ(Joined(), c.expected) << c.name;
    }
}

TEST_F(LifecycleTest, FramePhasesRunInOrder) {
    LoadString(R"({ "objects": [ { "name": "A", "components": [ { "type": "Rec", "id": "a", "frameCallbacks": true } ] } ] })");
    Events().clear();
    Step(1, 0.03);  // exactly one fixed step
    EXPECT_EQ(Joined(), "a:start a:fixed a:update a:late a:gui");
    Events().clear();
    // The fixed step is 0.03 s and the first frame left no remainder, so 0.07 s holds two steps.
    // Fixed steps repeat within a frame, while update, late and gui run once.
    Step(1, 0.07);  // two fixed steps, 0.01 left over
    EXPECT_EQ(Joined(), "a:fixed a:fixed a:update a:late a:gui");
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsOnly) {
    LoadString(R"({ "objects": [ { "name": "A", "components": [ { "type": "Rec", "id": "a", "frameCallbacks": true } ] } ] })");
    Step(1);
    Time::SetTimeScale(0.0f);
    Events().clear();
    // At scale 1 each 0.05 s frame would hold at least one fixed step; scaled to 0 no game time
    // builds up, so none runs, yet the other phases do.
    Step(3, 0.05);
    EXPECT_EQ(Joined(), "a:update a:late a:gui a:update a:late a:gui a:update a:late a:gui");
    EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.0);
}

// Destroys a Rec (or its object) from one phase of the frame. It sits before the Rec, so it runs
// first in every pass.
class RecKiller : public Behaviour {
    ENG_COMPONENT(RecKiller)
public:
    std::string phase;  // "fixed", "update", "invoke", "late", "gui", "delayed"
    bool wholeObject = false;
    bool armed = false;
    // Disarms before it destroys, so one arming gives one destroy: the component still gets
    // callbacks while the destroy is pending, and a delayed destroy leaves it alive for the next
    // Update.
    void Kill() {
        if (!armed) return;
        armed = false;
        Rec* r = gameObject().GetComponent<Rec>();
        if (phase == "delayed") {
            // A destroy after a delay runs among the timed calls.
            if (wholeObject) Destroy(&gameObject(), 0.01f);
            else Destroy(r, 0.01f);
        } else if (wholeObject) {
            Destroy(&gameObject());
        } else {
            Destroy(r);
        }
    }
    void FixedUpdate() override {
        if (phase == "fixed") Kill();
    }
    void Update() override {
        if (phase == "update" || phase == "delayed") Kill();
        if (phase == "invoke" && armed) {
            armed = false;
            // Kill returns at once when armed is false, so the flag is set again inside the call.
            // It is cleared outside to keep Update from queuing a second call. Queued in frame 1's
            // Update with no delay, the call runs among frame 2's timed calls, which is why that
            // row needs two frames.
            Invoke([this] { armed = true; Kill(); }, 0.0f);
        }
    }
    void LateUpdate() override {
        if (phase == "late") Kill();
    }
    void OnGUI() override {
        if (phase == "gui") Kill();
    }
};
ENG_REGISTER(RecKiller);

TEST_F(LifecycleTest, DestroyedDuringAFrameItKeepsThatFramesRemainingCallbacks) {
    struct Row {
        const char* phase;
        bool wholeObject;
        int frames;  // frames to run after arming
        const char* expected;
    };
    const Row rows[] = {
        {"fixed", false, 1, "a:fixed a:update a:late a:gui a:disable a:destroy"},
        {"update", true, 1, "a:fixed a:update a:late a:gui a:disable a:destroy"},
        {"invoke", false, 2, "a:fixed a:update a:late a:gui a:fixed a:update a:late a:gui a:disable a:destroy"},
        {"late", true, 1, "a:fixed a:update a:late a:gui a:disable a:destroy"},
        {"gui", false, 1, "a:fixed a:update a:late a:gui a:disable a:destroy"},
        // Destroyed in frame 1 with 0.01 s to go: among the timed calls of frame 2, so frame 2's
        // late update and overlay pass still reach it.
        {"delayed", true, 2, "a:fixed a:update a:late a:gui a:fixed a:update a:late a:gui a:disable a:destroy"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.phase) + (r.wholeObject ? " object" : " component"));
        Restart();
        LoadString(R"({ "objects": [ { "name": "K", "components": [ { "type": "RecKiller" },
                       { "type": "Rec", "id": "a", "frameCallbacks": true } ] } ] })");
        // Uses up the starts while the killer is still unarmed. Frames of 0.03 s hold one fixed
        // step each, so every frame counted below shows all four phases once.
        Step(1, 0.03);
        auto* killer = Find("K")->GetComponent<RecKiller>();
        killer->phase = r.phase;
        killer->wholeObject = r.wholeObject;
        killer->armed = true;
        Events().clear();
        Step(r.frames, 0.03);
        EXPECT_EQ(Joined(), r.expected);
        Events().clear();
        Step(1, 0.03);
        EXPECT_EQ(Joined(), "") << "callbacks after the end-of-frame destroy";
    }
}

TEST_F(LifecycleTest, DestroyedBetweenFramesItGetsNoMoreCallbacks) {
    LoadString(R"({ "objects": [ { "name": "A", "components": [ { "type": "Rec", "id": "a", "frameCallbacks": true } ] } ] })");
    Step(1, 0.03);
    Events().clear();
    // Already marked when the frame begins, the component is left out of its phases; compare a
    // destroy made within a frame, after which the remaining callbacks still come.
    Destroy(Find("A"));
    Step(1, 0.03);
    EXPECT_EQ(Joined(), "a:disable a:destroy");
}

TEST_F(LifecycleTest, ObjectDestroyedInItsOwnCreationNeverStarts) {
    LoadString(R"({ "objects": [ { "name": "Dup", "components": [ { "type": "Rec", "id": "d", "destroySelfInAwake": true } ] } ] })");
    Step(2);
    // Destroying itself in awake does not stop the enable that follows, but the object is marked
    // before its first frame, so start is skipped.
    EXPECT_EQ(Joined(), "d:awake d:enable d:disable d:destroy");
    EXPECT_EQ(Find("Dup"), nullptr);
}

TEST_F(LifecycleTest, SceneSwitchDisablesEverythingThenDestroys) {
    LoadString(kScene);
    Step(1);
    Events().clear();
    // No frame runs after this load, so the old scene is torn down within the call and not at the
    // end of a frame. a2 gets no disable because it was never enabled.
    LoadString(R"({ "name": "Next", "objects": [] })");
    // C was never active, so its component was never created and gets no destroy callback.
    EXPECT_EQ(Joined(), "a1:disable b:disable a1:destroy a2:destroy b:destroy");
}

}  // namespace
