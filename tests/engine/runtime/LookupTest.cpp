// Lookups by name, tag and type, hierarchy queries and messages by operation name.
#include "RuntimeProbes.h"
#include "tests/support/SceneFixture.h"

using namespace eng;
using rt_test::Events;
using rt_test::Ids;
using rt_test::Joined;
using rt_test::Names;
using rt_test::RtHitBase;
using rt_test::RtHitBody;
using rt_test::RtHitHead;
using rt_test::RtProbe;

namespace {

// Scene order (depth first, pre-order): Root1, Root1/A, Root1/A/A1 (inactive), Root1/B, Root2
// (inactive) with Root2/A, Root3, Root3/A.
const char* kScene = R"({ "name": "Lookups", "objects": [
  { "name": "Root1", "tag": "Enemy",
    "children": [
      { "name": "A", "tag": "Enemy", "components": [ { "type": "RtProbe", "id": "a" } ],
        "children": [ { "name": "A1", "tag": "Enemy", "active": false,
                        "components": [ { "type": "RtProbe", "id": "a1" }, { "type": "RtHitBody" } ] } ] },
      { "name": "B", "components": [ { "type": "RtProbe", "id": "b", "enabled": false },
                                     { "type": "RtHitHead" }, { "type": "RtProbe", "id": "b2" } ] } ] },
  { "name": "Root2", "tag": "Enemy", "active": false,
    "components": [ { "type": "RtProbe", "id": "r2" } ],
    "children": [ { "name": "A", "components": [ { "type": "RtProbe", "id": "r2a" } ] } ] },
  { "name": "Root3", "tag": "Enemy", "components": [ { "type": "RtHitBody" }, { "type": "RtProbe", "id": "r3" } ],
    "children": [ { "name": "A", "tag": "Bomber", "components": [ { "type": "RtProbe", "id": "r3a" } ] } ] }
] })";

class LookupTest : public longshot::test::SceneFixture {
protected:
    void SetUp() override {
        Events().clear();
        SceneFixture::SetUp();
        LoadString(kScene);
        Step(1);
        Events().clear();
    }
};

TEST_F(LookupTest, NameAndTagLookupsSeeActiveObjectsInSceneOrder) {
    EXPECT_EQ(GameObject::Find("A"), Find("Root1/A")) << "first in scene order";
    EXPECT_EQ(GameObject::Find("A1"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(GameObject::Find("Root2"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), Find("Root1"));
    EXPECT_EQ(GameObject::FindWithTag("Bomber"), Find("Root3/A"));
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Enemy")), "Root1 A Root3");

    // Hiding the first match moves the lookup to the next one in scene order.
    Find("Root1/A")->SetActive(false);
    EXPECT_EQ(GameObject::Find("A"), Find("Root3/A"));
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Enemy")), "Root1 Root3");
    // Showing a hidden root puts its objects back at their place in the order.
    Find("Root2")->SetActive(true);
    EXPECT_EQ(GameObject::Find("A"), Find("Root2/A"));
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Enemy")), "Root1 Root2 Root3");
}

// The lookups go through an index by name and tag: it must follow renames, retags, copies,
// destruction and moves in the hierarchy, and answer in scene order whatever the order of changes.
TEST_F(LookupTest, LookupsFollowRenamesRetagsMovesAndDestruction) {
    GameObject* b = Find("Root1/B");
    b->SetName("Courier");
    EXPECT_EQ(GameObject::Find("Courier"), b);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    b->SetTag("Bomber");
    EXPECT_EQ(GameObject::FindWithTag("Bomber"), b) << "Root1/B comes before Root3/A";
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Bomber")), "Courier A");

    // Moving Root3/A under Root1, before Courier in scene order only by its new place.
    Find("Root3/A")->transform().SetParent(&Find("Root1/A")->transform());
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Bomber")), "A Courier");
    EXPECT_EQ(GameObject::Find("A"), Find("Root1/A"));

    GameObject* copy = engine().Instantiate(b);
    EXPECT_EQ(copy->name(), "Courier");
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Bomber")), "A Courier Courier");
    EXPECT_EQ(GameObject::Find("Courier"), b);
    Destroy(b);
    EXPECT_EQ(GameObject::Find("Courier"), b) << "still there until the end of the frame";
    Step(1);
    EXPECT_EQ(GameObject::Find("Courier"), copy);
    copy->SetTag("Untagged");
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Bomber")), "A");
}

TEST_F(LookupTest, UnknownTagFindsNothingQuietly) {
    EXPECT_EQ(GameObject::FindWithTag("NoSuchTag"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("NoSuchTag").empty());
    EXPECT_EQ(GameObject::FindWithTag(""), nullptr);
    EXPECT_EQ(log().Lines().size(), 0u);
}

TEST_F(LookupTest, PersistentObjectsAreFoundAfterTheSceneOnes) {
    GameObject* keeper = engine().CreateObject("Keeper");
    keeper->SetTag("Enemy");
    keeper->AddComponent<RtProbe>()->id = "keeper";
    keeper->DontDestroyOnLoad();
    EXPECT_EQ(Names(GameObject::FindGameObjectsWithTag("Enemy")), "Root1 A Root3 Keeper");
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(Ids(FindObjectsOfType<RtProbe>()), "a b b2 r3 r3a keeper");
}

TEST_F(LookupTest, TypeLookupsIncludeDisabledComponentsOfActiveObjectsInStableOrder) {
    const std::string first = Ids(FindObjectsOfType<RtProbe>());
    EXPECT_EQ(first, "a b b2 r3 r3a") << "disabled b is included; inactive a1, r2 and r2a are not";
    EXPECT_EQ(Ids(FindObjectsOfType<RtProbe>()), first) << "the order is stable";
    EXPECT_EQ(FindObjectOfType<RtProbe>()->id, "a");

    // Base-type lookups return the derived components.
    auto hits = FindObjectsOfType<RtHitBase>();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(dynamic_cast<RtHitHead*>(hits[0]), nullptr);
    EXPECT_EQ(hits[0]->gameObject().name(), "B");
    EXPECT_NE(dynamic_cast<RtHitBody*>(hits[1]), nullptr);
    EXPECT_EQ(hits[1]->gameObject().name(), "Root3");

    // Disabling a component keeps it in place; switching an object off takes its components out.
    Find("Root1/B")->GetComponents<RtProbe>()[1]->SetEnabled(false);
    EXPECT_EQ(Ids(FindObjectsOfType<RtProbe>()), "a b b2 r3 r3a");
    Find("Root3")->SetActive(false);
    EXPECT_EQ(Ids(FindObjectsOfType<RtProbe>()), "a b b2");
}

TEST_F(LookupTest, ComponentByExactAndBaseType) {
    GameObject* b = Find("Root1/B");
    EXPECT_EQ(b->GetComponent<RtProbe>()->id, "b");
    EXPECT_EQ(b->GetComponents<RtProbe>().size(), 2u);
    EXPECT_NE(b->GetComponent<RtHitHead>(), nullptr);
    EXPECT_EQ(b->GetComponent<RtHitBase>(), b->GetComponent<RtHitHead>());
    EXPECT_EQ(b->GetComponent<RtHitBody>(), nullptr);
    EXPECT_EQ(b->GetComponent<Behaviour>(), b->GetComponent<RtProbe>()) << "first in component order";
    EXPECT_EQ(b->GetComponent<Transform>(), &b->transform());
    // By registered type name: exact, and a registered base type finds the derived component.
    EXPECT_EQ(b->GetComponentByName("RtProbe"), b->GetComponent<RtProbe>());
    EXPECT_EQ(b->GetComponentByName("RtHitHead"), b->GetComponent<RtHitHead>());
    EXPECT_EQ(b->GetComponentByName("RtHitBase"), b->GetComponent<RtHitHead>());
    EXPECT_EQ(b->GetComponentByName("RtHitBody"), nullptr);
    EXPECT_EQ(b->GetComponentByName("NoSuchType"), nullptr);
    // From a component, the lookup covers its own object.
    EXPECT_EQ(b->GetComponent<RtProbe>()->GetComponent<RtHitBase>(), b->GetComponent<RtHitHead>());
    EXPECT_EQ(Find("Root1/A/A1")->GetComponentInParent<RtHitHead>(), nullptr);
    EXPECT_EQ(Find("Root1/A/A1")->GetComponentInParent<RtProbe>()->id, "a1");
}

TEST_F(LookupTest, ComponentsInChildrenFollowHierarchyOrder) {
    GameObject* root1 = Find("Root1");
    EXPECT_EQ(Ids(root1->GetComponentsInChildren<RtProbe>()), "a b b2");
    EXPECT_EQ(Ids(root1->GetComponentsInChildren<RtProbe>(true)), "a a1 b b2");
    EXPECT_EQ(root1->GetComponentInChildren<RtProbe>()->id, "a");
    EXPECT_EQ(root1->GetComponentInChildren<RtHitBody>(), nullptr) << "only on the inactive A1";
    EXPECT_NE(root1->GetComponentInChildren<RtHitBody>(true), nullptr);
    EXPECT_EQ(root1->GetComponentsInChildren<RtHitBase>(true).size(), 2u);
    // An inactive object finds nothing below itself unless inactive ones are asked for.
    GameObject* root2 = Find("Root2");
    EXPECT_TRUE(root2->GetComponentsInChildren<RtProbe>().empty());
    EXPECT_EQ(Ids(root2->GetComponentsInChildren<RtProbe>(true)), "r2 r2a");
}

TEST_F(LookupTest, TransformFindAndRoot) {
    Transform& root1 = Find("Root1")->transform();
    EXPECT_EQ(root1.Find("A"), &Find("Root1/A")->transform());
    EXPECT_EQ(root1.Find("B"), &Find("Root1/B")->transform());
    EXPECT_EQ(root1.Find("A1"), nullptr) << "only direct children";
    EXPECT_NE(Find("Root2")->transform().Find("A"), nullptr) << "inactive children are found";
    EXPECT_EQ(root1.Find("Nope"), nullptr);
    EXPECT_EQ(root1.Find(""), nullptr);
    EXPECT_EQ(Find("Root1/A/A1")->root(), Find("Root1"));
    EXPECT_EQ(Find("Root1/A/A1")->transform().root(), &root1);
    EXPECT_EQ(Find("Root1")->root(), Find("Root1"));
    EXPECT_EQ(Find("Root1/A/A1")->parent()->name(), "A");
    EXPECT_EQ(Find("Root1/A/A1")->Path(), "Root1/A/A1");
    EXPECT_EQ(root1.GetChild(1), &Find("Root1/B")->transform());
    EXPECT_EQ(root1.GetChild(2), nullptr);
}

TEST_F(LookupTest, MessagesReachEveryComponentWithTheOperation) {
    GameObject* b = Find("Root1/B");
    auto probes = b->GetComponents<RtProbe>();
    // Disabled b gets it too; the hit component has Ping as well; nobody needs to answer.
    b->SendMessage("Ping");
    EXPECT_EQ(Joined(), "b:ping b2:ping");
    EXPECT_EQ(b->GetComponent<RtHitHead>()->hits, 1);
    b->SendMessage("Add", 5);
    EXPECT_EQ(probes[0]->value, 12);
    EXPECT_EQ(probes[1]->value, 12);
    b->SendMessage("NoSuchOperation");
    b->SendMessage("NoSuchOperation", 3);
    EXPECT_EQ(log().Lines().size(), 0u);

    // Broadcast: the object and its active descendants, in hierarchy order.
    Events().clear();
    Find("Root1")->BroadcastMessage("Ping");
    EXPECT_EQ(Joined(), "a:ping b:ping b2:ping");
    Find("Root1")->BroadcastMessage("Add", -2);
    EXPECT_EQ(Find("Root1/A")->GetComponent<RtProbe>()->value, 5);
    EXPECT_EQ(Find("Root1/A/A1")->GetComponent<RtProbe>()->value, 7) << "inactive objects get no broadcast";
    EXPECT_EQ(probes[1]->value, 10);
}

}  // namespace
