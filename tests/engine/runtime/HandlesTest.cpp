// Handles after destruction: when references read as null, slot reuse, delayed destroys in scaled
// time, and destroying things while the frame iterates over them.
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::RtProbe;

namespace {

// Statics of game code hold references across frames and scene loads.
Ref<GameObject> gStaticObject;
Ref<RtProbe> gStaticProbe;

// A carries two probes so that destroying one component can be told from destroying the object,
// and A/B/C gives a chain of descendants. D is a separate root listed after A, so A's probes come
// before D's in the update pass.
const char* kScene = R"({ "name": "Handles", "objects": [
  { "name": "A", "components": [ { "type": "RtProbe", "id": "a" }, { "type": "RtProbe", "id": "a2" } ],
    "children": [ { "name": "B", "components": [ { "type": "RtProbe", "id": "b" } ],
                    "children": [ { "name": "C", "components": [ { "type": "RtProbe", "id": "c" } ] } ] } ] },
  { "name": "D", "components": [ { "type": "RtProbe", "id": "d" } ] }
] })";

class HandlesTest : public longshot::test::SceneFixture {
protected:
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
        LoadString(kScene);
        Step(1);
        Events().clear();
    }
    void TearDown() override {
        // The statics outlive the fixture, so they are emptied before the scene goes; otherwise
        // the next test would begin with handles from this one.
        gStaticObject.Reset();
        gStaticProbe.Reset();
        SceneFixture::TearDown();
    }
    // Picks one probe by id among those on the object itself, since A holds two. The path must
    // exist, because the result of Find is used unchecked; an unknown id gives null.
    RtProbe* P(const std::string& path, const std::string& id) {
        for (RtProbe* p : Find(path)->GetComponents<RtProbe>())
            if (p->id == id) return p;
        return nullptr;
    }
};

TEST_F(HandlesTest, ReferencesReadNullOnlyAfterTheEndOfFrameDestroy) {
    Ref<GameObject> a = Find("A");
    Ref<RtProbe> pa = P("A", "a");
    Ref<Transform> ta = &Find("A")->transform();
    gStaticObject = a;
    gStaticProbe = pa;

    // D destroys A in its Update; A's references stay usable for the rest of that frame.
    std::string seenInLate;
    RtProbe* d = P("D", "d");
    d->onUpdate = [&](RtProbe&) {
        if (Ref<GameObject> target = Find("A")) Destroy(target.Get());
    };
    // Runs later in the same frame as the destroy above, so the string records what holders of a
    // reference see while A is only marked: it still resolves and Find still returns it.
    d->onLateUpdate = [&](RtProbe& self) {
        seenInLate = std::string(a ? "object " : "no-object ") + (pa ? "probe " : "no-probe ") +
                     (gStaticProbe ? "static" : "no-static") + (Find("A") ? " findable" : " gone");
        self.onUpdate = nullptr;
    };
    Step(1);
    EXPECT_EQ(seenInLate, "object probe static findable");

    // After the frame every handle to A, its components and its descendants reads as null.
    EXPECT_FALSE(a);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_TRUE(a == nullptr);
    EXPECT_FALSE(pa);
    EXPECT_FALSE(ta);
    EXPECT_FALSE(gStaticObject);
    EXPECT_FALSE(gStaticProbe);
    EXPECT_EQ(gStaticProbe.operator->(), nullptr);
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_NE(Find("D"), nullptr);
}

TEST_F(HandlesTest, DestroyOutsideAFrameWaitsForTheEndOfTheNextFrame) {
    Ref<RtProbe> pb = P("A/B", "b");
    Destroy(Find("A/B"));
    EXPECT_TRUE(pb);
    // The mark is set at once and reaches the components and not just the object, while no disable
    // or destroy callback has run yet.
    EXPECT_TRUE(pb->IsDestroyPending());
    EXPECT_TRUE(Find("A/B")->IsDestroyPending());
    EXPECT_EQ(Events().size(), 0u) << Joined();
    Step(1);
    EXPECT_FALSE(pb);
}

TEST_F(HandlesTest, ReusedSlotDoesNotResurrectAnOldReference) {
    Ref<GameObject> old = Find("D");
    Ref<RtProbe> oldProbe = P("D", "d");
    // Copied before the destroy: the index names the slot and the generation tells its successive
    // occupants apart, which is what the checks below compare.
    const Handle h = old.GetHandle();
    Destroy(Find("D"));
    Step(1);
    ASSERT_FALSE(old);

    // New objects take freed slots; find the one that took D's.
    GameObject* reuse = nullptr;
    bool probeSlotReused = false;
    // Freed slots need not be handed out first, so up to 256 objects are made until both D's slot
    // and its probe's slot have been taken again. A reference that reads null still gives its old
    // index through GetHandle.
    for (int i = 0; i < 256 && !(reuse && probeSlotReused); ++i) {
        GameObject* g = engine().CreateObject("N" + std::to_string(i));
        RtProbe* p = g->AddComponent<RtProbe>();
        if (g->GetHandle().index == h.index) reuse = g;
        if (p->GetHandle().index == oldProbe.GetHandle().index) probeSlotReused = true;
    }
    ASSERT_NE(reuse, nullptr) << "no slot was reused";
    ASSERT_TRUE(probeSlotReused);
    EXPECT_NE(reuse->GetHandle().generation, h.generation);
    EXPECT_FALSE(old) << "an old reference resolved to a new object in its slot";
    EXPECT_FALSE(oldProbe);
    EXPECT_EQ(Object::Resolve(h), nullptr);
    EXPECT_EQ(Ref<GameObject>(reuse).Get(), reuse);
}

struct DelayRow {
    const char* name;
    bool component;  // destroy the component only, else the object
    float timeScale;
    float delay;
    double dt;
    int minFrames, maxFrames;  // frames until the handle reads null
};

// Each frame takes dt times the time scale off the delay. At scale 1 that is 0.01 s, so 0.1 s
// lasts 10 frames; at 0.5 it is 0.005 s, so 20; at 0.01 it is 0.0001 s, so about 1000. The ranges
// leave room for rounding in the summed time.
TEST_F(HandlesTest, DelayedDestroyCountsScaledTime) {
    const DelayRow rows[] = {
        {"object, scale 1: 0.1 s of 0.01 s frames", false, 1.0f, 0.1f, 0.01, 10, 11},
        {"object, scale 0.01: lives 100 times as many frames", false, 0.01f, 0.1f, 0.01, 995, 1005},
        {"component, scale 0.5: twice the frames", true, 0.5f, 0.1f, 0.01, 20, 21},
        {"object, scale 0 holds it forever", false, 0.0f, 0.1f, 0.01, -1, -1},
    };
    for (const DelayRow& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        LoadString(kScene);
        Step(1);
        Time::SetTimeScale(r.timeScale);
        Ref<Object> target = r.component ? static_cast<Object*>(P("D", "d")) : static_cast<Object*>(Find("D"));
        if (r.component) Destroy(P("D", "d"), r.delay);
        else Destroy(Find("D"), r.delay);
        int frames = 0;
        // The limit ends the loop for the row that never destroys; it lies well above the 1005
        // frames the slowest other row may take.
        while (target && frames < 3000) {
            Step(1, r.dt);
            ++frames;
        }
        if (r.minFrames < 0) {
            EXPECT_TRUE(target) << "destroyed although game time stood still";
            continue;
        }
        EXPECT_GE(frames, r.minFrames);
        EXPECT_LE(frames, r.maxFrames);
        if (r.component) {
            ASSERT_NE(Find("D"), nullptr) << "destroying a component took its object";
            EXPECT_EQ(Find("D")->GetComponent<RtProbe>(), nullptr);
        }
    }
}

TEST_F(HandlesTest, DestroyingAComponentLeavesItsObjectAndSiblings) {
    Ref<RtProbe> a = P("A", "a");
    Ref<RtProbe> a2 = P("A", "a2");
    // Only a2 gets per-frame events, and they come before a:disable in the expected text, which
    // shows that the destroy waits for the end of the frame.
    a2->frameCallbacks = true;
    Destroy(a.Get());
    Step(1);
    EXPECT_EQ(Joined(), "a2:update a2:late a:disable a:destroy");
    EXPECT_FALSE(a);
    ASSERT_TRUE(a2);
    ASSERT_NE(Find("A"), nullptr);
    EXPECT_EQ(Find("A")->GetComponents<RtProbe>().size(), 1u);
    EXPECT_EQ(Find("A")->GetComponent<RtProbe>(), a2.Get());
    EXPECT_NE(Find("A/B/C"), nullptr);
    Events().clear();
    Step(1);
    EXPECT_EQ(Joined(), "a2:update a2:late");
}

TEST_F(HandlesTest, DestroyingAnObjectTakesItsDescendants) {
    Ref<GameObject> b = Find("A/B");
    Ref<GameObject> c = Find("A/B/C");
    Ref<RtProbe> pc = P("A/B/C", "c");
    Destroy(Find("A/B"));
    Step(1);
    // All disables come before the first destroy, parent before child in both groups, so a destroy
    // callback here runs when the whole branch is already disabled.
    EXPECT_EQ(Joined(), "b:disable c:disable b:destroy c:destroy");
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_FALSE(pc);
    ASSERT_NE(Find("A"), nullptr);
    EXPECT_EQ(Find("A")->transform().childCount(), 0);
    EXPECT_EQ(Find("A")->FindChild("B"), nullptr);
}

TEST_F(HandlesTest, DestroyingDuringTheUpdatePassIsSafe) {
    // A (updated first) destroys D and C's component; D and C keep their memory for the frame.
    RtProbe* a = P("A", "a");
    RtProbe* d = P("D", "d");
    RtProbe* c = P("A/B/C", "c");
    d->peer = a;
    d->onUpdate = [](RtProbe& self) {
        // Touches itself and another object; must not read freed memory.
        self.value += self.peer ? self.peer->value : 0;
        self.transform().Translate({0, 1, 0});
    };
    c->onUpdate = [](RtProbe& self) { self.value += 1; };
    Ref<RtProbe> dRef = d;
    Ref<RtProbe> cRef = c;
    a->onUpdate = [this](RtProbe& self) {
        Destroy(Find("D"));
        Destroy(P("A/B/C", "c"));
        Destroy(&self.gameObject(), 0.0f);  // and itself, twice for good measure
        Destroy(&self.gameObject());
    };
    Step(1);
    EXPECT_FALSE(dRef);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("D"), nullptr);
    Step(2);
}

TEST_F(HandlesTest, ObjectsCreatedDuringUpdateWaitForTheNextFrame) {
    RtProbe* a = P("A", "a");
    RtProbe* spawned = nullptr;
    RtProbe* added = nullptr;
    bool done = false;
    a->onUpdate = [&](RtProbe&) {
        // The hook fires again in the second frame, so the flag keeps it from spawning twice.
        if (done) return;
        done = true;
        GameObject* g = engine().CreateObject("Spawned");
        spawned = g->AddComponent<RtProbe>();
        spawned->id = "s";
        spawned->frameCallbacks = true;
        added = Find("D")->AddComponent<RtProbe>();
        added->id = "x";
        added->frameCallbacks = true;
        Events().push_back("spawned");
    };
    Step(1);
    // AddComponent runs awake and enable before it returns, and the ids are set only afterwards,
    // so these events show ? in place of an id.
    EXPECT_EQ(Joined(), "?:awake ?:enable ?:awake ?:enable spawned");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->updates, 0);
    EXPECT_EQ(added->updates, 0);
    Events().clear();
    Step(1);
    // Every start precedes the first update. s comes before x although D is older than the spawned
    // object: the order follows when the components were created, not where their objects stand.
    EXPECT_EQ(Joined(), "s:start x:start s:update x:update s:late x:late");
}

}  // namespace
