// Copies of templates and of live objects: references inside a copy point into the copy, references
// outside are kept, names and activity are kept, callbacks run before Instantiate returns.
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Joined;
using rt_test::RtProbe;
using rt_test::TempAssets;

namespace {

// A button-like hierarchy: the root's probe refers to its own child, grandchild, transform, itself
// and to an object outside it ("World"); a record in a list refers into the copy too.
const char* kButtonTemplate = R"({ "template": {
  "name": "Button", "tag": "UI", "layer": 5,
  "components": [ { "type": "RtProbe", "id": "btn", "value": 3,
                    "target": "Button/Icon/Lock", "peer": "Button/Icon", "pivot": "Button/Icon",
                    "items": [ "Button/Icon", "Button", "World" ],
                    "routes": [ { "id": "r", "points": [ { "name": "p0", "marker": "Button/Icon/Lock" },
                                                         { "name": "p1", "marker": "World" } ] } ] } ],
  "children": [ { "name": "Icon", "transform": { "position": [0, 2, 0] },
                  "components": [ { "type": "RtProbe", "id": "icon" } ],
                  "children": [ { "name": "Lock", "active": false, "components": [ { "type": "RtProbe", "id": "lock" } ] } ] } ]
} })";

// The same shape as a live scene object, plus an inactive copy source.
const char* kScene = R"({ "name": "Shop", "objects": [
  { "name": "World" },
  { "name": "Canvas", "transform": { "position": [10, 0, 0], "rotation": [0, 90, 0] } },
  { "name": "Card", "transform": { "position": [1, 2, 3] },
    "components": [ { "type": "RtProbe", "id": "card", "speed": 4, "mode": "Run",
                      "target": "Card/Icon/Lock", "peer": "Card/Icon", "pivot": "Card/Icon",
                      "items": [ "Card/Icon", "Card", "World" ],
                      "routes": [ { "id": "r", "points": [ { "name": "p0", "marker": "Card/Icon/Lock" },
                                                           { "name": "p1", "marker": "World" } ] } ] } ],
    "children": [ { "name": "Icon", "components": [ { "type": "RtProbe", "id": "icon", "enabled": false } ],
                    "children": [ { "name": "Lock", "active": false, "components": [ { "type": "RtProbe", "id": "lock" } ] } ] } ] },
  { "name": "Hidden", "active": false, "components": [ { "type": "RtProbe", "id": "hidden" } ],
    "children": [ { "name": "Inner", "components": [ { "type": "RtProbe", "id": "inner" } ] } ] }
] })";

/// Holds one template that must be there and one that may be missing (an impact effect).
class RtEffectHolder : public Behaviour {
    ENG_COMPONENT(RtEffectHolder)
public:
    Prefab required, effect;
    // The schema decides what a missing template means: with kOptional the field is left empty and
    // a warning is logged, without it the copy of the whole object fails.
    void Describe(Schema& s) override {
        s.Field("required", required);
        s.Field("effect", effect, kOptional);
    }
};
ENG_REGISTER(RtEffectHolder);

class InstantiateTest : public longshot::test::SceneFixture {
protected:
    // A member, so it exists before SetUp writes the template through it and outlives TearDown.
    TempAssets assets{"instantiate"};
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
        assets.Write("templates/Button.json", kButtonTemplate);
        assets.Use(engine());
        LoadString(kScene);
        // Runs the starts of the scene's own probes, so the start events a test sees later belong
        // to its copies.
        Step(1);
        Events().clear();
    }

    /// Checks that the copy rooted at `root` refers to its own parts and keeps outside references.
    void ExpectSelfContained(GameObject* root) {
        // A failed ASSERT returns from this helper only; the calling test goes on. The copy needs
        // the Icon and Lock children and the scene a World object, as both the template and Card
        // expect.
        ASSERT_NE(root, nullptr);
        GameObject* icon = root->FindChild("Icon");
        ASSERT_NE(icon, nullptr) << "child names are kept";
        GameObject* lock = icon->FindChild("Lock");
        ASSERT_NE(lock, nullptr);
        auto* p = root->GetComponent<RtProbe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->target.Get(), lock);
        EXPECT_EQ(p->peer.Get(), icon->GetComponent<RtProbe>());
        EXPECT_EQ(p->pivot.Get(), &icon->transform());
        // The list holds one reference of each kind: a child, the copied root itself and an object
        // outside.
        ASSERT_EQ(p->items.size(), 3u);
        EXPECT_EQ(p->items[0].Get(), icon);
        EXPECT_EQ(p->items[1].Get(), root) << "a reference to the copied root points at the copy";
        EXPECT_EQ(p->items[2].Get(), Find("World")) << "a reference outside the copy is kept";
        ASSERT_EQ(p->routes.size(), 1u);
        ASSERT_EQ(p->routes[0].points.size(), 2u);
        EXPECT_EQ(p->routes[0].points[0].marker.Get(), lock);
        EXPECT_EQ(p->routes[0].points[1].marker.Get(), Find("World"));
        // The creation callback already saw the remapped reference.
        EXPECT_EQ(p->awakeTarget.Get(), lock);
        // The inactive grandchild stays inactive and uncreated.
        EXPECT_FALSE(lock->activeSelf());
        // An inactive object has its components built and their fields filled, but awake waits
        // until it is first shown.
        EXPECT_FALSE(lock->GetComponent<RtProbe>()->HasAwoken());
    }
};

TEST_F(InstantiateTest, TemplateCopiesReferToThemselves) {
    Prefab prefab{"templates/Button.json", {}};
    GameObject* first = Instantiate(prefab);
    // The order is parent before child, with enable right after awake for each component. Lock is
    // inactive, so its probe adds nothing.
    EXPECT_EQ(Joined(), "btn:awake btn:enable icon:awake icon:enable") << "callbacks run inside Instantiate";
    GameObject* second = Instantiate(prefab);
    ExpectSelfContained(first);
    ExpectSelfContained(second);
    // Would fail if both calls handed back the same hierarchy, which the checks on each copy alone
    // could not tell.
    EXPECT_NE(first->GetComponent<RtProbe>()->target.Get(), second->GetComponent<RtProbe>()->target.Get());
    EXPECT_EQ(first->name(), "Button");
    EXPECT_EQ(first->tag(), "UI");
    EXPECT_EQ(first->layer(), 5);
    EXPECT_EQ(first->GetComponent<RtProbe>()->value, 3);

    Events().clear();
    Step(1);
    // Two starts each: the pairs follow the order of the two Instantiate calls, and none had run
    // before this frame.
    EXPECT_EQ(Joined(), "btn:start icon:start btn:start icon:start") << "start follows in the next frame";
}

TEST_F(InstantiateTest, LiveCopiesReferToThemselves) {
    GameObject* copy = Instantiate(Find("Card"));
    // The source's icon probe is disabled: created but not enabled in the copy either.
    EXPECT_EQ(Joined(), "card:awake card:enable icon:awake");
    ExpectSelfContained(copy);
    auto* src = Find("Card")->GetComponent<RtProbe>();
    auto* p = copy->GetComponent<RtProbe>();
    EXPECT_NE(p, src);
    EXPECT_EQ(p->speed, 4.0f);
    EXPECT_EQ(p->mode, RtMode::Run);
    EXPECT_FALSE(copy->FindChild("Icon")->GetComponent<RtProbe>()->enabled());
    // Card is a root and the copy gets no parent, so its local pose and its world pose are the
    // same.
    EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
    // The source is untouched.
    EXPECT_EQ(src->target.Get(), Find("Card/Icon/Lock"));
    // Remapping must work on the copy's fields; if it wrote through to the source, this would name
    // the copy.
    EXPECT_EQ(src->items[1].Get(), Find("Card"));
}

TEST_F(InstantiateTest, CopyOfAnInactiveSourceStaysInactiveAndUncreated) {
    GameObject* copy = Instantiate(Find("Hidden"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(Joined(), "");
    EXPECT_FALSE(copy->GetComponent<RtProbe>()->HasAwoken());
    ASSERT_NE(copy->FindChild("Inner"), nullptr);
    // Inner keeps its own active flag and is inactive only through its parent, which is why
    // showing the root alone creates both probes below.
    EXPECT_TRUE(copy->FindChild("Inner")->activeSelf());
    EXPECT_FALSE(copy->FindChild("Inner")->GetComponent<RtProbe>()->HasAwoken());
    copy->SetActive(true);
    EXPECT_EQ(Joined(), "hidden:awake hidden:enable inner:awake inner:enable");
}

struct PoseRow {
    const char* name;
    bool live;  // copy the scene's Card, else the template
    bool withParent;
};

TEST_F(InstantiateTest, PositionRotationAndParent) {
    const PoseRow rows[] = {
        {"template at a pose", false, false},
        {"template at a pose under a parent", false, true},
        {"live object at a pose", true, false},
        {"live object at a pose under a parent", true, true},
    };
    // The pose is in world space. Canvas stands at (10, 0, 0) turned by 90 degrees about y, so a
    // pose taken as local to it would come out shifted and turned and fail the checks below.
    const Vector3 pos{4, 5, 6};
    const Quaternion rot = math::Euler(0, 45, 0);
    for (const PoseRow& r : rows) {
        SCOPED_TRACE(r.name);
        Events().clear();
        GameObject* parent = r.withParent ? Find("Canvas") : nullptr;
        Prefab prefab;
        // A Prefab names its source either by a live object or by a template path; each row fills
        // just one of them.
        if (r.live) prefab.object = Find("Card");
        else prefab.path = "templates/Button.json";
        GameObject* copy = Instantiate(prefab, pos, rot, parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parent(), parent);
        if (parent) {
            // A new child goes to the end of the parent's list.
            EXPECT_EQ(parent->children().back(), copy);
        }
        const Vector3 p = copy->transform().position();
        // A tolerance is needed because a world pose under Canvas is converted to a local one and
        // composed back.
        EXPECT_NEAR(glm::length(p - pos), 0.0f, 1e-4f) << p.x << " " << p.y << " " << p.z;
        EXPECT_LT(math::Angle(copy->transform().rotation(), rot), 0.01f);
        // Children keep their local pose relative to the new root.
        EXPECT_NEAR(glm::length(copy->FindChild("Icon")->transform().localPosition() -
                                (r.live ? Vector3(0, 0, 0) : Vector3(0, 2, 0))),
                    0.0f, 1e-5f);
        // The creation callback ran inside the call, already at the requested pose.
        auto* probe = copy->GetComponent<RtProbe>();
        EXPECT_TRUE(probe->HasAwoken());
        // A copy posed only after its callbacks would show here, for Card without a parent, (1, 2,
        // 3) instead of (4, 5, 6).
        EXPECT_NEAR(glm::length(probe->awakePosition - pos), 0.0f, 1e-4f)
            << "Awake saw " << probe->awakePosition.x << " " << probe->awakePosition.y << " " << probe->awakePosition.z;
        ExpectSelfContained(copy);
    }
}

// Without a pose the source's local values are kept and read against the new parent, so the copy
// moves in the world: (1, 2, 3) becomes that point of Canvas space, unlike the calls above that
// give a world pose.
TEST_F(InstantiateTest, CopyUnderAParentKeepsItsLocalPose) {
    GameObject* canvas = Find("Canvas");
    GameObject* copy = Instantiate(Find("Card"), canvas);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), canvas);
    EXPECT_NEAR(glm::length(copy->transform().localPosition() - Vector3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(copy->transform().position() - canvas->transform().TransformPoint({1, 2, 3})), 0.0f, 1e-4f);
}

TEST_F(InstantiateTest, AMissingOptionalTemplateLeavesTheFieldEmptyWithOneWarningPerRun) {
    // Both holders refer to the same missing file; Shooter does so in the optional field, Broken
    // in the required one.
    assets.Write("templates/Shooter.json", R"({ "template": { "name": "Shooter", "components": [
        { "type": "RtEffectHolder", "required": "templates/Button.json", "effect": "templates/Gone.json" } ] } })");
    assets.Write("templates/Broken.json", R"({ "template": { "name": "Broken", "components": [
        { "type": "RtEffectHolder", "required": "templates/Gone.json" } ] } })");
    // Drops what earlier loading logged, so the counts below cover the three copies alone.
    log().Clear();
    // Three copies must give one warning in total, so a template spawned again and again does not
    // fill the log.
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = Instantiate(Prefab{"templates/Shooter.json", {}});
        ASSERT_NE(copy, nullptr) << i;
        auto* holder = copy->GetComponent<RtEffectHolder>();
        EXPECT_TRUE(holder->effect.empty());
        EXPECT_EQ(holder->required.path, "templates/Button.json");
    }
    EXPECT_EQ(log().Count(ELogLevel::Warning), 1);
    // The message leads from the template file over the object and component type to the field and
    // the missing path.
    EXPECT_EQ(log().Count("templates/Shooter.json: Shooter: RtEffectHolder: effect: template \"templates/Gone.json\" "
                          "could not be loaded and is left out"),
              1);
    // A template that must be there still fails the copy.
    EXPECT_EQ(Instantiate(Prefab{"templates/Broken.json", {}}), nullptr);
    EXPECT_TRUE(log().Contains("Instantiate failed"));
}

TEST_F(InstantiateTest, MissingTemplateReturnsNullAndLogs) {
    const size_t before = engine().activeScene().ObjectCount();
    EXPECT_EQ(Instantiate(Prefab{"templates/Nope.json", {}}), nullptr);
    EXPECT_TRUE(log().Contains("templates/Nope.json"));
    // Neither a path nor an object: an empty Prefab also gives null.
    EXPECT_EQ(Instantiate(Prefab{}), nullptr);
    // The count must come back unchanged: a failed Instantiate leaves no half-built object behind
    // in the scene.
    EXPECT_EQ(engine().activeScene().ObjectCount(), before);
}

}  // namespace
