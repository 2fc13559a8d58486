// Tests of the physics components inside the running engine: how the scene's Rigidbody, Collider
// and Joint components reach the simulation (activation, transform moves, layers, compound bodies),
// the force the ordinary mode gives per fixed step, ray casts through the facade, ragdolls, and
// the delivery of trigger and collision callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/SceneFixture.h"

namespace longshot::test {

using eng::Collider;
using eng::GameObject;
using eng::Json;
using eng::Physics;
using eng::RaycastHit;
using eng::Rigidbody;
using eng::Vector3;

/// Records every physics callback it receives, with the other object's name and where its own
/// object was at that moment. Optionally destroys the other side on a collision.
class PhysicsProbe : public eng::Behaviour {
    ENG_COMPONENT(PhysicsProbe)
public:
    bool destroyOtherOnCollision = false;

    int triggerEnters = 0, triggerExits = 0, collisionEnters = 0, collisionExits = 0;
    std::vector<std::string> others;
    float enterZ = NAN;
    eng::Collision lastCollision;

    void Describe(eng::Schema& s) override { s.Field("destroyOtherOnCollision", destroyOtherOnCollision); }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        Record("enter", other);
    }
    void OnTriggerExit(Collider& other) override {
        ++triggerExits;
        Record("exit", other);
    }
    void OnCollisionEnter(const eng::Collision& c) override {
        ++collisionEnters;
        Record("enter", *c.collider);
        lastCollision = c;
        if (destroyOtherOnCollision) eng::Destroy(c.gameObject);
    }
    void OnCollisionExit(const eng::Collision& c) override {
        ++collisionExits;
        Record("exit", *c.collider);
    }

private:
    void Record(const char* what, Collider& other) {
        others.push_back(std::string(what) + " " + other.gameObject().name());
        if (std::string(what) == "enter" && std::isnan(enterZ)) enterZ = transform().position().z;
    }
};
ENG_REGISTER(PhysicsProbe);

/// Moves its object by the Transform every frame, the way path followers do.
class PhysicsTestMover : public eng::Behaviour {
    ENG_COMPONENT(PhysicsTestMover)
public:
    Vector3 velocity{0.0f};
    void Describe(eng::Schema& s) override { s.Field("velocity", velocity); }
    void Update() override { transform().Translate(velocity * eng::Time::deltaTime(), eng::ESpace::World); }
};
ENG_REGISTER(PhysicsTestMover);

/// Table rows print as their name in failure messages.
template <class Row>
    requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class PhysicsComponents : public SceneFixture {
protected:
    void LoadObjects(const Json& objects) { LoadString(Json{{"name", "PhysicsTest"}, {"objects", objects}}.dump()); }

    static Json Box(Vector3 size, bool trigger = false) {
        return Json{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}, {"isTrigger", trigger}};
    }
    static Json At(Vector3 p) { return Json{{"position", {p.x, p.y, p.z}}}; }

    eng::PhysicsWorld& world() { return *Physics::World(); }
};

// [SECTION] Trigger and collision callbacks

struct WalkerRow {
    const char* name;
    bool colliderOnChild;   // the walker's capsule sits on a child of the body's object
    bool volumeTrigger;
    bool walkerTrigger;
};

class WalkerThroughVolume : public PhysicsComponents, public ::testing::WithParamInterface<WalkerRow> {};

// A kinematic figure moved by its Transform (as a path follower does) walks through a static box:
// the box's object, the walker's body object and the collider's own object each hear exactly one
// enter and one exit, and the enter comes when the capsule reaches the box.
TEST_P(WalkerThroughVolume, RaisesOneEnterAndOneExitOnEachSide) {
    const WalkerRow& row = GetParam();
    const Json capsule{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}, {"isTrigger", row.walkerTrigger}};
    Json walker{{"name", "Walker"},
                {"transform", At({0, 1, 0})},
                {"components",
                 {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                  {{"type", "PhysicsProbe"}},
                  {{"type", "PhysicsTestMover"}, {"velocity", {0, 0, 3}}}}}};
    if (row.colliderOnChild)
        walker["children"] = Json::array({Json{{"name", "Body"}, {"components", {capsule, {{"type", "PhysicsProbe"}}}}}});
    else
        walker["components"].push_back(capsule);
    LoadObjects(Json::array(
        {Json{{"name", "EndZone"},
              {"layer", 2},
              {"transform", At({0, 1, 10})},
              {"components", {Box({4, 2, 2}, row.volumeTrigger), {{"type", "PhysicsProbe"}}}}},
         walker}));

    StepSeconds(7.0);   // z 0 → 21: in at about 8.7, out at about 11.3
    ASSERT_GT(Find("Walker")->transform().position().z, 12.0f);

    const bool trigger = row.volumeTrigger || row.walkerTrigger;
    const std::string colliderObject = row.colliderOnChild ? "Body" : "Walker";
    struct Side {
        std::string path, other;
    };
    std::vector<Side> sides{{"EndZone", colliderObject}, {"Walker", "EndZone"}};
    if (row.colliderOnChild) sides.push_back({"Walker/Body", "EndZone"});
    for (const Side& side : sides) {
        SCOPED_TRACE(side.path);
        PhysicsProbe* p = Get<PhysicsProbe>(side.path);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->triggerEnters, trigger ? 1 : 0);
        EXPECT_EQ(p->triggerExits, trigger ? 1 : 0);
        EXPECT_EQ(p->collisionEnters, trigger ? 0 : 1);
        EXPECT_EQ(p->collisionExits, trigger ? 0 : 1);
        EXPECT_EQ(p->others, (std::vector<std::string>{"enter " + side.other, "exit " + side.other}));
    }
    // The enter is seen at the step the capsule reaches the box (front face at 9, radius 0.3),
    // not a frame late or early. The walker's own z is recorded by its probe.
    const float z = Get<PhysicsProbe>("Walker")->enterZ;
    EXPECT_GT(z, 8.55f);
    EXPECT_LT(z, 8.85f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkerThroughVolume,
                         ::testing::Values(WalkerRow{"VolumeTrigger_ChildCollider", true, true, false},
                                           WalkerRow{"VolumeTrigger_ColliderOnBody", false, true, false},
                                           WalkerRow{"WalkerTrigger_SolidVolume", true, false, true},
                                           WalkerRow{"SolidWalker_SolidVolume", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ball falls on the ground; the ground's handler destroys the ball. The ground's callback sees
// the ball and the contact (normal from the ball towards the ground, the ball approaching from
// above); nothing is delivered for the destroyed ball afterwards, and stepping on is safe.
TEST_F(PhysicsComponents, BodiesStackedInOnePlaceWarnOnceAndStayWithinThePairBudget) {
    // 80 kinematic bodies on one spot: 3,160 overlapping pairs, more than the world tracks.
    Json objects = Json::array();
    for (int i = 0; i < 80; ++i)
        objects.push_back({{"name", "S" + std::to_string(i)},
                           {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}, {{"type", "SphereCollider"}}}}});
    LoadObjects(objects);
    Step(30);
    EXPECT_LE(world().OverlappingPairCount(), eng::PhysicsWorld::kMaxOverlappingPairs);
    EXPECT_EQ(log().Count("Physics: more than 2048 pairs of objects overlap at once"), 1);
    // Each scene warns on its own.
    LoadObjects(objects);
    Step(3);
    EXPECT_EQ(log().Count("Physics: more than 2048 pairs of objects overlap at once"), 2);
}

TEST_F(PhysicsComponents, CollisionHandlerDestroyingTheOtherObjectIsSafe) {
    LoadObjects(Json::array(
        {Json{{"name", "Ground"},
              {"transform", At({0, -0.5f, 0})},
              {"components", {Box({20, 1, 20}), {{"type", "PhysicsProbe"}, {"destroyOtherOnCollision", true}}}}},
         Json{{"name", "Ball"},
              {"transform", At({0, 2, 0})},
              {"components",
               {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}, {"radius", 0.25}}, {{"type", "PhysicsProbe"}}}}}}));
    auto* ground = Get<PhysicsProbe>("Ground");
    ASSERT_TRUE(StepUntil([&] { return ground->collisionEnters > 0; }, 3.0));
    EXPECT_EQ(ground->others, std::vector<std::string>{"enter Ball"});
    const eng::Collision& c = ground->lastCollision;
    EXPECT_NE(c.rigidbody, nullptr);
    EXPECT_LT(c.relativeVelocity.y, -1.0f) << "the ball comes down at the ground";
    ASSERT_EQ(c.contactCount(), 1);
    EXPECT_LT(c.GetContact(0).normal.y, -0.9f);
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.2f);

    Step(2);
    EXPECT_EQ(Find("Ball"), nullptr);
    StepSeconds(0.5);
    EXPECT_EQ(ground->collisionEnters, 1);
    EXPECT_EQ(ground->collisionExits, 0) << "an exit with a destroyed other is dropped";
}

// The ball rests on the ground when the test destroys it, and separately when it is switched off:
// the ground hears the exit only when the ball still exists to be named.
TEST_F(PhysicsComponents, ExitAfterTheOtherObjectLeaves) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "switched off");
        LoadObjects(Json::array(
            {Json{{"name", "Ground"}, {"transform", At({0, -0.5f, 0})}, {"components", {Box({20, 1, 20}), {{"type", "PhysicsProbe"}}}}},
             Json{{"name", "Ball"},
                  {"transform", At({0, 0.5f, 0})},
                  {"components", {{{"type", "Rigidbody"}}, {{"type", "SphereCollider"}, {"radius", 0.25}}, {{"type", "PhysicsProbe"}}}}}}));
        auto* ground = Get<PhysicsProbe>("Ground");
        StepSeconds(1.0);
        ASSERT_EQ(ground->collisionEnters, 1);
        auto* ball = Get<PhysicsProbe>("Ball");
        EXPECT_EQ(ball->lastCollision.gameObject, Find("Ground"));
        EXPECT_EQ(ball->lastCollision.rigidbody, nullptr) << "static ground";
        EXPECT_GT(ball->lastCollision.GetContact(0).normal.y, 0.9f) << "the ball's normal points up, away from the ground";
        if (destroy) eng::Destroy(Find("Ball"));
        else Find("Ball")->SetActive(false);
        StepSeconds(0.5);
        EXPECT_EQ(ground->collisionExits, destroy ? 0 : 1);
        if (!destroy) {
            EXPECT_EQ(ball->collisionExits, 0) << "an inactive object hears nothing";
        }
    }
}

// [SECTION] Forces and constraints

struct ForceRow {
    const char* name;
    float warmupStep;   // fixed step of a first frame (0: none)
    float step;         // fixed step when the force is applied
    eng::ForceMode mode;
};

class ForcePerStep : public PhysicsComponents, public ::testing::WithParamInterface<ForceRow> {};

// The ordinary force acts for exactly the next fixed step, so the velocity it adds is F/m × that
// step: the kill camera's 0.001 step makes a push 30 times weaker than at 0.03. An impulse does
// not depend on the step.
TEST_P(ForcePerStep, GivesTheVelocityTheStepPredicts) {
    const ForceRow& row = GetParam();
    LoadObjects(Json::array({Json{{"name", "Crate"},
                                  {"components",
                                   {{{"type", "Rigidbody"}, {"mass", 2.0}, {"useGravity", false}, {"angularDrag", 0.0}},
                                    Box({1, 1, 1})}}}}));
    auto* rb = Get<Rigidbody>("Crate");
    if (row.warmupStep > 0) {
        eng::Time::SetFixedDeltaTime(row.warmupStep);
        Step(1, row.warmupStep);
    }
    eng::Time::SetFixedDeltaTime(row.step);
    rb->AddForce(Vector3{30, 0, 0}, row.mode);
    const uint64_t before = eng::Time::fixedStepCount();
    Step(1, row.step);
    ASSERT_EQ(eng::Time::fixedStepCount(), before + 1);
    const float expected = row.mode == eng::ForceMode::Force ? 30.0f / 2.0f * row.step : 30.0f / 2.0f;
    EXPECT_NEAR(rb->velocity().x, expected, expected * 1e-4f);
    Step(3, row.step);
    EXPECT_NEAR(rb->velocity().x, expected, expected * 1e-4f) << "the force lasts one step only";
    EXPECT_NEAR(Find("Crate")->transform().position().x, expected * 4 * row.step, expected * row.step * 1e-2f)
        << "the object follows its body";
}

INSTANTIATE_TEST_SUITE_P(Steps, ForcePerStep,
                         ::testing::Values(ForceRow{"Force_Step0_03", 0.0f, 0.03f, eng::ForceMode::Force},
                                           ForceRow{"Force_Step0_001", 0.0f, 0.001f, eng::ForceMode::Force},
                                           ForceRow{"Force_StepChangedAtRunTime", 0.03f, 0.001f, eng::ForceMode::Force},
                                           ForceRow{"Impulse_Step0_001", 0.0f, 0.001f, eng::ForceMode::Impulse}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body with every axis frozen ignores gravity, forces and torque; clearing the flags (a plain
// field, picked up by the next step) lets it fall.
TEST_F(PhysicsComponents, FrozenBodyStaysPutUntilTheFlagsAreCleared) {
    LoadObjects(Json::array({Json{{"name", "Bike"},
                                  {"transform", {{"position", {1, 5, 2}}, {"rotation", {0, 30, 0}}}},
                                  {"components", {{{"type", "Rigidbody"}, {"constraints", "FreezeAll"}}, Box({1, 1, 2})}}}}));
    auto* rb = Get<Rigidbody>("Bike");
    eng::Transform& t = Find("Bike")->transform();
    const Vector3 p0 = t.position();
    const eng::Quaternion q0 = t.rotation();
    rb->AddForce(Vector3{100, 100, 100});
    rb->AddTorque(Vector3{50, 50, 50});
    StepSeconds(1.0);
    EXPECT_EQ(t.position(), p0);
    EXPECT_LT(glm::length(t.forward() - q0 * Vector3(0, 0, 1)), 1e-4f);
    EXPECT_EQ(rb->velocity(), Vector3(0.0f));

    rb->constraints = eng::RigidbodyConstraints::None;
    StepSeconds(0.5);
    EXPECT_LT(t.position().y, p0.y - 0.5f);
    EXPECT_LT(rb->velocity().y, -3.0f);
}

// A kinematic body moved with MovePosition gets there through the step; its Transform follows.
TEST_F(PhysicsComponents, KinematicMovePositionMovesTheTransformAfterTheStep) {
    LoadObjects(Json::array(
        {Json{{"name", "Car"}, {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}, Box({2, 1, 4})}}}}));
    auto* rb = Get<Rigidbody>("Car");
    rb->MovePosition(Vector3{0, 0, 5});
    EXPECT_EQ(Find("Car")->transform().position(), Vector3(0.0f)) << "not before the step";
    Step(2);
    EXPECT_EQ(Find("Car")->transform().position(), Vector3(0, 0, 5));
    EXPECT_EQ(rb->position(), Vector3(0, 0, 5));
}

// [SECTION] Ray casts through the facade

// Everything that changes the scene outside physics is seen by the very next query: switching the
// object or the collider off and on, moving it by its Transform, scaling its parent, its layer.
TEST_F(PhysicsComponents, RayCastsSeeTheSceneAsItIsNow) {
    LoadObjects(Json::array({Json{{"name", "Block"},
                                  {"children", {Json{{"name", "Wall"}, {"transform", At({0, 0, 10})}, {"components", {Box({4, 4, 1})}}}}}}}));
    GameObject* wall = Find("Block/Wall");
    auto* box = wall->GetComponent<eng::BoxCollider>();
    const Vector3 origin{0, 0, 0}, forward{0, 0, 1};
    auto hitZ = [&](int32_t mask = Physics::DefaultRaycastLayers) {
        RaycastHit hit;
        hit.point = Vector3(7.0f);
        const bool any = Physics::Raycast(origin, forward, hit, eng::kInfiniteDistance, mask);
        if (!any) {
            EXPECT_EQ(hit.collider, nullptr);
            EXPECT_EQ(hit.point, Vector3(0.0f)) << "a miss resets the record";
            return -1.0f;
        }
        EXPECT_EQ(hit.collider, box);
        EXPECT_EQ(hit.transform, &wall->transform());
        EXPECT_EQ(hit.rigidbody, nullptr);
        return hit.point.z;
    };
    EXPECT_FLOAT_EQ(hitZ(), 9.5f);

    wall->SetActive(false);
    EXPECT_EQ(hitZ(), -1.0f);
    wall->SetActive(true);
    EXPECT_FLOAT_EQ(hitZ(), 9.5f);
    box->SetEnabled(false);
    EXPECT_EQ(hitZ(), -1.0f);
    box->SetEnabled(true);

    wall->transform().SetPosition(Vector3{0, 0, 20});
    EXPECT_FLOAT_EQ(hitZ(), 19.5f);
    Find("Block")->transform().SetLocalScale(Vector3{1, 1, 0.5f});   // wall at z 10, 0.5 thick
    EXPECT_FLOAT_EQ(hitZ(), 9.75f);
    box->size = Vector3{4, 4, 3};
    EXPECT_FLOAT_EQ(hitZ(), 9.25f);
    box->isTrigger = true;
    EXPECT_EQ(hitZ(), -1.0f) << "triggers are not hit";
    box->isTrigger = false;

    struct LayerRow {
        int layer;
        int32_t mask;
        bool hits;
    };
    const int32_t kWalkThrough = -738197525;   // the bullets' mask
    for (const LayerRow& r : std::vector<LayerRow>{{2, Physics::DefaultRaycastLayers, false},
                                                   {2, Physics::AllLayers, true},
                                                   {0, kWalkThrough, true},
                                                   {2, kWalkThrough, false},
                                                   {4, kWalkThrough, false},
                                                   {11, kWalkThrough, true},
                                                   {26, kWalkThrough, false},
                                                   {27, kWalkThrough, false},
                                                   {28, kWalkThrough, true},
                                                   {29, kWalkThrough, false},
                                                   {31, kWalkThrough, true}}) {
        SCOPED_TRACE("layer " + std::to_string(r.layer) + " mask " + std::to_string(r.mask));
        wall->SetLayer(r.layer);
        EXPECT_EQ(hitZ(r.mask) > 0, r.hits);
        EXPECT_EQ(Physics::Raycast(origin, forward, eng::kInfiniteDistance, r.mask), r.hits);
    }
}

// A figure's head and body colliders hang under bones of one kinematic body: a hit on the head
// names the head's collider, the figure's body and the figure's Transform; the colliders move with
// the figure. Without the body the same colliders are static and name themselves.
TEST_F(PhysicsComponents, CompoundBodyChildColliderReportsTheBody) {
    LoadObjects(Json::array({Json{
        {"name", "Figure"},
        {"components", {{{"type", "Rigidbody"}, {"isKinematic", true}}}},
        {"children",
         {Json{{"name", "Bip001"},
               {"transform", At({0, 0.95f, 0})},
               {"children",
                {Json{{"name", "Spine"}, {"transform", At({0, 0.3f, 0})}, {"components", {Box({0.4f, 0.6f, 0.25f})}}},
                 Json{{"name", "Head"},
                      {"transform", At({0, 0.65f, 0})},
                      {"components", {{{"type", "SphereCollider"}, {"radius", 0.11}}}}}}}}}}}}));
    GameObject* figure = Find("Figure");
    auto* rb = figure->GetComponent<Rigidbody>();
    auto* head = Get<eng::SphereCollider>("Figure/Bip001/Head");
    ASSERT_EQ(head->attachedRigidbody(), rb);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3{0, 1.6f, -5}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, &figure->transform());
    EXPECT_NEAR(hit.distance, 5.0f - 0.11f, 1e-3f);

    // Moved by its Transform, as a path follower moves it: the colliders go along.
    figure->transform().SetPosition(Vector3{3, 0, 0});
    EXPECT_FALSE(Physics::Raycast(Vector3{0, 1.6f, -5}, Vector3{0, 0, 1}));
    EXPECT_TRUE(Physics::Raycast(Vector3{3, 1.6f, -5}, Vector3{0, 0, 1}));
    Step(3);
    ASSERT_TRUE(Physics::Raycast(Vector3{3, 1.6f, -5}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, head);
    ASSERT_TRUE(Physics::Raycast(Vector3{3, 1.2f, -5}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, Get<eng::BoxCollider>("Figure/Bip001/Spine"));
    EXPECT_EQ(hit.rigidbody, rb);

    rb->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(Vector3{3, 1.6f, -5}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &head->transform());
    EXPECT_EQ(head->attachedRigidbody(), nullptr);
}

struct AllHitsRow {
    const char* name;
    float originZ;
    float maxDistance;
    std::vector<std::pair<std::string, float>> hits;   // collider object, distance
};

class RaycastAllThroughTwoBoxes : public PhysicsComponents, public ::testing::WithParamInterface<AllHitsRow> {};

// One hit per collider, nearest first; a box the ray starts inside is not reported.
TEST_P(RaycastAllThroughTwoBoxes, ReportsTheBoxesAheadInOrder) {
    const AllHitsRow& row = GetParam();
    // Created far box first, so the order cannot come from creation.
    LoadObjects(Json::array({Json{{"name", "Far"}, {"transform", At({0, 0, 10})}, {"components", {Box({1, 1, 1})}}},
                             Json{{"name", "Near"}, {"transform", At({0, 0, 5})}, {"components", {Box({1, 1, 1})}}}}));
    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(Vector3{0, 0, row.originZ}, Vector3{0, 0, 1}, row.maxDistance, Physics::DefaultRaycastLayers);
    ASSERT_EQ(hits.size(), row.hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        ASSERT_NE(hits[i].collider, nullptr);
        EXPECT_EQ(hits[i].collider->gameObject().name(), row.hits[i].first);
        EXPECT_NEAR(hits[i].distance, row.hits[i].second, 1e-4f);
        EXPECT_EQ(hits[i].transform, &hits[i].collider->transform());
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, RaycastAllThroughTwoBoxes,
                         ::testing::Values(AllHitsRow{"InFront", 0.0f, eng::kInfiniteDistance, {{"Near", 4.5f}, {"Far", 9.5f}}},
                                           AllHitsRow{"InFrontShortRay", 0.0f, 6.0f, {{"Near", 4.5f}}},
                                           AllHitsRow{"InsideNear", 5.0f, eng::kInfiniteDistance, {{"Far", 4.5f}}},
                                           AllHitsRow{"Behind", 12.0f, eng::kInfiniteDistance, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Ragdolls

// A ragdoll kept inactive in the scene serves as the template. Each copy's joints connect the
// copy's own bodies; setting every body's velocity throws the whole ragdoll; then it falls onto the
// ground, its limbs stay attached, and every bone's Transform shows its body's pose.
TEST_F(PhysicsComponents, RagdollTemplateFallsAsOneRagdoll) {
    auto bone = [](const char* name, Vector3 at, Json collider, const char* joint, const char* connected,
                   Json children = Json::array()) {
        Json components{{{"type", "Rigidbody"}, {"mass", 5.0}}, collider};
        if (joint) {
            Json j{{"type", joint}, {"connectedBody", connected}, {"axis", {1, 0, 0}}};
            if (std::string(joint) == "HingeJoint") {
                j["useLimits"] = true;
                j["limits"] = Json{{"min", -10}, {"max", 120}};
            }
            components.push_back(j);
        }
        return Json{{"name", name}, {"transform", At(at)}, {"components", components}, {"children", children}};
    };
    auto capsule = [](float height) {
        return Json{{"type", "CapsuleCollider"}, {"radius", 0.07}, {"height", height}, {"center", {0, -height / 2, 0}}};
    };
    const Json calf = bone("Calf_L", {0, -0.45f, 0}, capsule(0.45f), "HingeJoint", "Ragdoll/Hips/Thigh_L");
    const Json thigh = bone("Thigh_L", {-0.1f, -0.05f, 0}, capsule(0.45f), "CharacterJoint", "Ragdoll/Hips",
                            Json::array({calf}));  // a one-element brace list would copy calf under clang
    const Json head = bone("Head", {0, 0.55f, 0}, Json{{"type", "SphereCollider"}, {"radius", 0.11}}, "CharacterJoint",
                           "Ragdoll/Hips/Spine");
    const Json spine = bone("Spine", {0, 0.1f, 0}, Box({0.36f, 0.45f, 0.22f}), "CharacterJoint", "Ragdoll/Hips",
                            Json::array({head}));
    const Json hips = bone("Hips", {0, 0.95f, 0}, Box({0.32f, 0.18f, 0.2f}), nullptr, nullptr, {spine, thigh});
    LoadObjects(Json::array({Json{{"name", "Ground"}, {"transform", At({0, -0.5f, 0})}, {"components", {Box({40, 1, 40})}}},
                             Json{{"name", "Ragdoll"}, {"active", false}, {"children", {hips}}}}));
    ASSERT_EQ(world().JointCount(), 0u) << "an inactive template simulates nothing";

    GameObject* copy = eng::Instantiate(Find("Ragdoll"), Vector3{0, 1, 0}, eng::math::Identity());
    copy->SetName("Copy");
    copy->SetActive(true);
    const std::vector<Rigidbody*> bodies = copy->GetComponentsInChildren<Rigidbody>();
    ASSERT_EQ(bodies.size(), 5u);
    const std::vector<eng::Joint*> joints = copy->GetComponentsInChildren<eng::Joint>();
    for (eng::Joint* j : joints) {
        ASSERT_NE(j->connectedBody.Get(), nullptr);
        EXPECT_EQ(j->connectedBody->gameObject().root(), copy) << "joints connect the copy's bodies";
    }

    Physics::SyncTransforms();
    EXPECT_EQ(world().JointCount(), 4u) << "made as soon as both bodies are in the world";
    for (Rigidbody* rb : bodies) rb->SetVelocity(Vector3{0, 0, 4});
    Step(2);
    for (Rigidbody* rb : bodies) EXPECT_NEAR(rb->velocity().z, 4.0f, 0.5f) << rb->gameObject().name();

    GameObject* hipsObject = copy->FindByPath("Hips");
    GameObject* headObject = copy->FindByPath("Hips/Spine/Head");
    GameObject* calfObject = copy->FindByPath("Hips/Thigh_L/Calf_L");
    const float headToHips = eng::math::Distance(headObject->transform().position(), hipsObject->transform().position());
    StepSeconds(3.0);
    const Vector3 hipsAt = hipsObject->transform().position();
    EXPECT_GT(hipsAt.z, 1.0f) << "thrown forward";
    EXPECT_LT(hipsAt.y, 0.6f) << "fell down";
    EXPECT_GT(hipsAt.y, -0.1f) << "lies on the ground";
    for (Rigidbody* rb : bodies) {
        SCOPED_TRACE(rb->gameObject().name());
        EXPECT_GT(rb->position().y, -0.2f);
        EXPECT_LT(eng::math::Distance(rb->transform().position(), rb->position()), 1e-3f);
    }
    EXPECT_NEAR(eng::math::Distance(headObject->transform().position(), hipsAt), headToHips, 0.1f) << "still attached";
    EXPECT_LT(eng::math::Distance(calfObject->transform().position(), hipsAt), 0.75f) << "leg still attached";

    // The template itself never took part.
    EXPECT_EQ(Find("Ragdoll/Hips")->transform().position(), Vector3(0, 0.95f, 0));
    eng::Destroy(copy);
    Step(1);
    EXPECT_EQ(world().JointCount(), 0u);
    EXPECT_EQ(world().BodyCount(), 0u);
}

}  // namespace longshot::test
