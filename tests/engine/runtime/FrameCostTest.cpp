// What keeps a frame cheap without changing what it does: the cached world pose of transforms
// (stale values after moves and re-parenting are the fault to catch), the change generations
// systems use to read only moved transforms, and the per-callback lists of the frame loop (which
// must call exactly what a walk over every component in awake order would).
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"

#include "TestComponents.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::Rec;

namespace {

// The world pose composed from the local poses, the way a cache-free read does it.
Quaternion ComposedRotation(const Transform& t);
Vector3 ComposedScale(const Transform& t);
Vector3 ComposedPosition(const Transform& t) {
    const Transform* p = t.parent();
    return p ? ComposedPosition(*p) + ComposedRotation(*p) * (ComposedScale(*p) * t.localPosition()) : t.localPosition();
}
Vector3 ComposedScale(const Transform& t) {
    const Transform* p = t.parent();
    return p ? ComposedScale(*p) * t.localScale() : t.localScale();
}
Quaternion ComposedRotation(const Transform& t) {
    const Transform* p = t.parent();
    return p ? glm::normalize(ComposedRotation(*p) * t.localRotation()) : t.localRotation();
}

class FrameCostTest : public longshot::test::SceneFixture {
public:
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
    }
};

// A chain root > a > b > c and a second root; each row changes something, then every transform
// of the chain must read what composing the local poses gives, bit for bit.
TEST_F(FrameCostTest, CachedWorldPoseFollowsEveryChange) {
    LoadString(R"({ "objects": [
      { "name": "Root", "transform": { "position": [1, 2, 3], "rotation": [0, 30, 0], "scale": [2, 2, 2] },
        "children": [ { "name": "A", "transform": { "position": [0, 1, 0], "rotation": [10, 0, 0] },
          "children": [ { "name": "B", "transform": { "position": [0, 0, 2], "scale": [1, 3, 1] },
            "children": [ { "name": "C", "transform": { "position": [1, 0, 0] } } ] } ] } ] },
      { "name": "Other", "transform": { "position": [-5, 0, 0], "rotation": [0, 0, 45] } }
    ] })");
    Transform& root = Find("Root")->transform();
    Transform& a = Find("Root/A")->transform();
    Transform& b = Find("Root/A/B")->transform();
    Transform& c = Find("Root/A/B/C")->transform();
    Transform& other = Find("Other")->transform();
    struct Row {
        const char* what;
        std::function<void()> change;
    };
    const Row rows[] = {
        {"nothing", [] {}},
        {"move the root after the leaf was read", [&] { root.SetPosition({4, 5, 6}); }},
        {"move the root twice without a read in between",
         [&] {
             root.SetLocalPosition({1, 1, 1});
             root.SetLocalRotation(math::Euler(0, 90, 0));
         }},
        {"read the middle, then move the root", [&] {
             (void)a.position();
             root.Rotate({0, 15, 0});
         }},
        {"move the middle, then the root, then the leaf", [&] {
             a.SetLocalPosition({0, 2, 0});
             root.SetLocalScale({1, 0.5f, 1});
             c.SetLocalRotation(math::Euler(0, 0, 20));
         }},
        {"world setters on the leaf under a moved parent", [&] {
             b.Translate({1, 0, 0});
             c.SetPosition({3, 3, 3});
             c.SetRotation(math::Euler(5, 6, 7));
         }},
        {"re-parent the middle under another root, keeping its world pose",
         [&] { a.SetParent(&other, true); }},
        {"move the new parent", [&] { other.SetPosition({0, 10, 0}); }},
        {"re-parent keeping the local pose, then move the old root", [&] {
             a.SetParent(&root, false);
             root.SetPosition({-1, -1, -1});
         }},
        {"detach the leaf", [&] { c.DetachFromParent(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Read the leaf first so that every level holds a cached pose the change must invalidate.
        (void)c.position();
        r.change();
        for (Transform* t : {&root, &a, &b, &c, &other}) {
            SCOPED_TRACE(t->gameObject().name());
            EXPECT_EQ(t->position(), ComposedPosition(*t));
            EXPECT_EQ(t->rotation(), ComposedRotation(*t));
            EXPECT_EQ(t->lossyScale(), ComposedScale(*t));
        }
    }
}

// A system that took a generation sees every transform moved since, also one whose parent moved
// again while it was still unread, and none that stood still.
TEST_F(FrameCostTest, ChangeGenerationsReportEveryMovedTransform) {
    LoadString(R"({ "objects": [
      { "name": "P", "children": [ { "name": "Q", "children": [ { "name": "R" } ] } ] },
      { "name": "S" }
    ] })");
    Transform& p = Find("P")->transform();
    Transform& r = Find("P/Q/R")->transform();
    Transform& s = Find("S")->transform();
    uint64_t seen = Transform::NextChangeGeneration();
    EXPECT_FALSE(r.ChangedSince(seen));
    EXPECT_FALSE(s.ChangedSince(seen));

    p.SetPosition({1, 0, 0});   // R is not read: it stays dirty
    EXPECT_TRUE(r.ChangedSince(seen));
    EXPECT_FALSE(s.ChangedSince(seen));

    // The system looks again without reading R (its object has nothing the system mirrors).
    seen = Transform::NextChangeGeneration();
    EXPECT_FALSE(r.ChangedSince(seen));
    p.SetPosition({2, 0, 0});   // must reach R although R is still dirty from before
    EXPECT_TRUE(r.ChangedSince(seen));
    EXPECT_EQ(r.position(), Vector3(2, 0, 0));
}

// A static collider under an object that physics does not mirror: moving the parent twice, with a
// physics step between the moves, must move the collider both times.
TEST_F(FrameCostTest, ColliderUnderAnUnmirroredParentFollowsEveryMove) {
    LoadString(R"({ "objects": [
      { "name": "Holder", "children": [ { "name": "Wall", "transform": { "position": [0, 0, 10] },
        "components": [ { "type": "BoxCollider", "size": [4, 4, 1] } ] } ] }
    ] })");
    Transform& holder = Find("Holder")->transform();
    auto hitZ = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 1000.0f) ? hit.point.z : -1.0f;
    };
    Step(1);
    EXPECT_FLOAT_EQ(hitZ(), 9.5f);
    holder.SetPosition({0, 0, 5});
    Step(3);
    EXPECT_FLOAT_EQ(hitZ(), 14.5f);
    holder.SetPosition({0, 0, 10});
    Step(3);
    EXPECT_FLOAT_EQ(hitZ(), 19.5f);
}

/// Has Update only; switches other components on or off from it.
class Switcher : public Behaviour {
    ENG_COMPONENT(Switcher)
public:
    std::string id;
    std::vector<Behaviour*> enable, disable;
    void Update() override {
        Events().push_back(id + ":update");
        for (Behaviour* b : enable) b->SetEnabled(true);
        for (Behaviour* b : disable) b->SetEnabled(false);
        enable.clear();
        disable.clear();
    }
};

/// Has no per-frame callback at all.
class Still : public Behaviour {
    ENG_COMPONENT(Still)
};

/// Derived from a declared type without declaring itself: it still gets the callbacks it adds.
class LateRec : public Still {
public:
    void LateUpdate() override { Events().push_back("late-rec:late"); }
};

// Enabling and disabling during the update pass: a component later in awake order that is
// switched on is called in this pass, one switched off is not, one before the caller waits for
// the next frame; a re-enabled component keeps its place in awake order.
TEST_F(FrameCostTest, UpdatePassSeesSwitchesMadeDuringIt) {
    LoadString(R"({ "objects": [ { "name": "X" } ] })");
    GameObject* x = Find("X");
    auto* first = x->AddComponent<Rec>();
    first->id = "first";
    first->frameCallbacks = true;
    auto* sw = x->AddComponent<Switcher>();
    sw->id = "switch";
    auto* later = x->AddComponent<Rec>();
    later->id = "later";
    later->frameCallbacks = true;
    auto* last = x->AddComponent<Rec>();
    last->id = "last";
    last->frameCallbacks = true;
    Step(1);   // start pass
    Events().clear();
    auto updates = [] {
        std::string s;
        for (const std::string& e : Events())
            if (e.find(":update") != std::string::npos) s += (s.empty() ? "" : " ") + e;
        Events().clear();
        return s;
    };

    later->SetEnabled(false);
    Step(1);
    EXPECT_EQ(updates(), "first:update switch:update last:update");

    sw->enable = {later};
    sw->disable = {last};
    Step(1);
    EXPECT_EQ(updates(), "first:update switch:update later:update");

    first->SetEnabled(false);
    sw->enable = {first, last};
    Step(1);
    EXPECT_EQ(updates(), "switch:update later:update last:update");
    Step(1);
    EXPECT_EQ(updates(), "first:update switch:update later:update last:update");
}

TEST_F(FrameCostTest, OnlyComponentsWithACallbackAreInItsList) {
    LoadString(R"({ "objects": [ { "name": "X" } ] })");
    const auto sizes = [&] {
        return std::vector<size_t>{engine().CallbackListSize(cCallbackFixedUpdate), engine().CallbackListSize(cCallbackUpdate),
                                   engine().CallbackListSize(cCallbackLateUpdate), engine().CallbackListSize(cCallbackOnGUI)};
    };
    const std::vector<size_t> before = sizes();
    GameObject* x = Find("X");
    for (int i = 0; i < 50; ++i) engine().CreateObject("still" + std::to_string(i), x)->AddComponent<Still>();
    EXPECT_EQ(sizes(), before) << "objects without per-frame callbacks cost nothing per frame";

    x->AddComponent<Switcher>();
    std::vector<size_t> want = before;
    ++want[1];
    EXPECT_EQ(sizes(), want);
    x->AddComponent<LateRec>();
    for (size_t& n : want) ++n;   // undeclared type: every list
    EXPECT_EQ(sizes(), want);
    Step(2);
    EXPECT_NE(Joined().find("late-rec:late"), std::string::npos);

    x->SetActive(false);
    EXPECT_EQ(sizes(), before);
    x->SetActive(true);
    EXPECT_EQ(sizes(), want);
    Destroy(x);
    Step(1);
    EXPECT_EQ(sizes(), before);
}

}  // namespace
