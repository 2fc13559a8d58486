// Tests of the physics world: ray casts (ordering, masks, misses, filtering, shapes), contact
// events (kinematic against static, disable/destroy), force modes, constraints, compound bodies
// and jointed ragdolls. Every simulation uses fixed steps.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {

/// Table rows print as their name in failure messages.
template <class Row>
    requires requires(const Row& r) { r.name; }
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the row types. The constraint keeps it away from types without a `name` member, which go on
// using the default printer.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// The glm::quat constructor takes w first, so the default (1, 0, 0, 0) is the identity rotation.
Pose At(float x, float y, float z, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    return Pose{glm::vec3(x, y, z), rotation};
}

// GoogleTest builds a new fixture object for each test and each parameter row, so every case
// starts with an empty world, and handles from one case mean nothing in another.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // `body` is left unset in the description, which makes the collider static and its pose a
    // world pose. The box centre stays at zero so that `position` alone places it.
    ColliderId StaticBox(const glm::vec3& position, const glm::vec3& size, int layer = 0, bool trigger = false) {
        ColliderDesc d = ColliderDesc::Box(glm::vec3(0.0f), size);
        d.pose = At(position.x, position.y, position.z);
        d.layer = layer;
        d.trigger = trigger;
        return world.CreateCollider(d);
    }

    // Angular drag is set to zero so that spins can be compared with exact values, such as the 3
    // rad/s in the torque test. The body has no shape until Attach gives it one.
    BodyId Body(const glm::vec3& position, bool gravity = true, bool kinematic = false, float mass = 1.0f) {
        BodyDesc d;
        d.pose = At(position.x, position.y, position.z);
        d.useGravity = gravity;
        d.kinematic = kinematic;
        d.mass = mass;
        d.angularDrag = 0.0f;
        return world.CreateBody(d);
    }

    // Overwrites `body` and `pose` in its own copy of the description, so a pose set there by the
    // caller is lost. The offset from the body has to come in through `local`.
    ColliderId Attach(BodyId body, ColliderDesc d, const Pose& local = Pose{}) {
        d.body = body;
        d.pose = local;
        return world.CreateCollider(d);
    }

    PhysicsWorld world;
};

// [SECTION] Ray casts

// Two unit-height boxes on the x axis, A over [2, 4] and B over [6, 8]; every ray runs along x.
//
//   x:  0    2    4    6    8    10
//           [  A  ]   [  B  ]
struct TwoBoxRay {
    const char* name;
    float startX;
    // Either +1 or -1, so the direction has unit length and a distance along the ray equals the
    // change in x.
    float dirX;
    float length;
    std::vector<std::pair<char, float>> hits;   // box and distance, in the order expected
};

class RaycastAllTwoBoxes : public PhysicsWorldTest, public ::testing::WithParamInterface<TwoBoxRay> {};

TEST_P(RaycastAllTwoBoxes, HitsInDistanceOrder) {
    const TwoBoxRay& row = GetParam();
    // B is created first so creation order differs from distance order for rays going +x.
    const ColliderId b = StaticBox({7, 0, 0}, {2, 2, 2});
    const ColliderId a = StaticBox({3, 0, 0}, {2, 2, 2});
    // Both boxes are 2 on a side, so their faces span -1 to 1 in y and z. The ray at y 0.5 and z
    // 0.25 meets them off centre but well clear of the edges.
    const std::vector<RayHit> hits =
        world.RaycastAll({row.startX, 0.5f, 0.25f}, {row.dirX, 0, 0}, row.length, kAllLayers);
    // Must stop the test on a mismatch, as the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(hits.size(), row.hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].collider, row.hits[i].first == 'A' ? a : b);
        EXPECT_NEAR(hits[i].distance, row.hits[i].second, 1e-4f);
        // Ties point and distance together. For BehindFacingBack the first hit is 10 - 1 * 2 = 8,
        // the right face of B.
        EXPECT_NEAR(hits[i].point.x, row.startX + row.dirX * row.hits[i].second, 1e-4f);
        EXPECT_EQ(hits[i].normal, glm::vec3(-row.dirX, 0, 0));
        EXPECT_TRUE(hits[i].body.IsNone());
    }
}

// A box that contains the start of the ray is not reported: from x = 3, inside A, the only hit is
// the face of B at 6, a distance of 3. StopsBeforeSecond has length 5 and ends at x = 5, one short
// of that face.
INSTANTIATE_TEST_SUITE_P(
    Arrangements, RaycastAllTwoBoxes,
    ::testing::Values(
        //                                 x:  0    2    4    6    8    10
        //                                         [  A  ]   [  B  ]
        TwoBoxRay{"InFrontOfBoth", 0, +1, 20, {{'A', 2}, {'B', 6}}},   // >-------------------
        TwoBoxRay{"InsideFirst", 3, +1, 20, {{'B', 3}}},               //        >------------
        TwoBoxRay{"BetweenThem", 5, +1, 20, {{'B', 1}}},               //            >--------
        TwoBoxRay{"InsideSecond", 7, +1, 20, {}},                      //                >----
        TwoBoxRay{"BehindBoth", 9, +1, 20, {}},                        //                   >-
        TwoBoxRay{"BehindFacingBack", 10, -1, 20, {{'B', 2}, {'A', 6}}},   // ------------------<
        TwoBoxRay{"StopsBeforeSecond", 0, +1, 5, {{'A', 2}}}),             // >-------|
    [](const auto& info) { return std::string(info.param.name); });

struct MaskRow {
    const char* name;
    // Bit n selects layer n, so layer 31 is the sign bit and a mask that includes it is negative.
    int32_t mask;
    std::vector<int> layersHit;   // in distance order
};

class RaycastLayerMask : public PhysicsWorldTest, public ::testing::WithParamInterface<MaskRow> {};

TEST_P(RaycastLayerMask, SeesOnlyLayersInTheMask) {
    const MaskRow& row = GetParam();
    // One box per layer, each further along +x than the previous.
    const int layers[] = {0, 2, 4, 26, 27, 29, 31};
    // The boxes end up at x = 2, 4, 6 and so on to 14, in the order of the layer list. The gap of
    // 1 between neighbours keeps the hit distances distinct.
    float x = 2.0f;
    for (int layer : layers) {
        StaticBox({x, 0, 0}, {1, 1, 1}, layer);
        x += 2.0f;
    }
    // Collects the layer of each hit in the order returned, so one comparison checks both the
    // filtering and the sorting by distance.
    std::vector<int> seen;
    for (const RayHit& h : world.RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, row.mask))
        seen.push_back(world.ColliderLayer(h.collider));
    EXPECT_EQ(seen, row.layersHit);

    // The single-hit query must agree with the list: it hits exactly when the list is not empty,
    // and then returns its first entry. The ASSERT also keeps front() from being called on an
    // empty vector.
    RayHit closest;
    const bool hit = world.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, row.mask, closest);
    ASSERT_EQ(hit, !row.layersHit.empty());
    if (hit) {
        EXPECT_EQ(world.ColliderLayer(closest.collider), row.layersHit.front());
    }
}

// Ties the decimal mask of the WalkThrough row to its bit pattern. The clear bits are 2, 4, 26, 27
// and 29, so of the seven layers under test just 0 and 31 stay visible.
static_assert(int32_t(0xD3FFFFEBu) == -738197525);

INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastLayerMask,
    ::testing::Values(MaskRow{"WalkThrough", -738197525, {0, 31}},
                      MaskRow{"Default", kDefaultRaycastLayers, {0, 4, 26, 27, 29, 31}},
                      MaskRow{"All", kAllLayers, {0, 2, 4, 26, 27, 29, 31}},
                      MaskRow{"None", 0, {}},
                      MaskRow{"OnlyLayer4", 1 << 4, {4}},
                      MaskRow{"OnlySignBitLayer31", int32_t(1u << 31), {31}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ways a query can find nothing. The box is the same for each row; direction, length and mask
// are what make the ray miss.
struct MissRow {
    const char* name;
    glm::vec3 dir;
    float maxDistance;
    int32_t mask;
};

class RaycastMiss : public PhysicsWorldTest, public ::testing::WithParamInterface<MissRow> {};

TEST_P(RaycastMiss, ResetsTheRecordFilledByAnEarlierHit) {
    const MissRow& row = GetParam();
    ColliderDesc d = ColliderDesc::Box(glm::vec3(0.0f), {2, 2, 2});
    d.pose = At(5, 0, 0);
    // A user pointer and a tag that differ from the cleared values, so a stale field would show up
    // after the miss.
    d.user = this;
    d.userTag = 77;
    world.CreateCollider(d);
    RayHit hit;
    // The first cast has to hit, otherwise the record would be blank from the start and the checks
    // after the miss would prove nothing.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, kAllLayers, hit));
    ASSERT_EQ(hit.colliderUserTag, 77u);
    ASSERT_EQ(hit.colliderUser, this);

    // Reuses the filled record. A caller that ignores the return value must find empty handles and
    // zeros here, not the collider from the previous query.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, row.dir, row.maxDistance, row.mask, hit));
    EXPECT_TRUE(hit.collider.IsNone());
    EXPECT_TRUE(hit.body.IsNone());
    EXPECT_EQ(hit.point, glm::vec3(0.0f));
    EXPECT_EQ(hit.normal, glm::vec3(0.0f));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.colliderUser, nullptr);
    EXPECT_EQ(hit.colliderUserTag, 0u);
    EXPECT_TRUE(world.RaycastAll({0, 0, 0}, row.dir, row.maxDistance, row.mask).empty());
}

// The near face of the box is at 5 - 1 = 4, so a length of 3.9 falls just short. The mask ~1
// clears bit 0, the layer the box has by default. Zero and NaN directions cannot be normalised,
// and they count as misses, as does a negative length.
INSTANTIATE_TEST_SUITE_P(
    Misses, RaycastMiss,
    ::testing::Values(MissRow{"PointsAway", {-1, 0, 0}, 100.0f, kAllLayers},
                      MissRow{"TooShort", {1, 0, 0}, 3.9f, kAllLayers},
                      MissRow{"MaskExcludesLayer", {1, 0, 0}, 100.0f, ~1},
                      MissRow{"ZeroDirection", {0, 0, 0}, 100.0f, kAllLayers},
                      MissRow{"NaNDirection", {NAN, 0, 0}, 100.0f, kAllLayers},
                      MissRow{"NegativeLength", {1, 0, 0}, -1.0f, kAllLayers}),
    [](const auto& info) { return std::string(info.param.name); });

// The trigger and the disabled collider both stand in front of the solid box, so if either were
// visible it would be the closest hit and the test would fail.
TEST_F(PhysicsWorldTest, RaysIgnoreTriggersAndDisabledColliders) {
    const ColliderId trigger = StaticBox({2, 0, 0}, {1, 1, 1}, 0, true);
    const ColliderId disabled = StaticBox({4, 0, 0}, {1, 1, 1});
    const ColliderId solid = StaticBox({6, 0, 0}, {1, 1, 1});
    world.SetColliderEnabled(disabled, false);

    RayHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, solid);
    const auto all = world.RaycastAll({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider, solid);

    // Switching the flags back makes both visible again, at once.
    world.SetColliderEnabled(disabled, true);
    world.SetColliderTrigger(trigger, false);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, trigger);
    // No step has run since the flags changed, so queries must read the current flags rather than
    // the state of the last simulation step.
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {1, 0, 0}).size(), 3u);
}

// Rays from x = 10 (or y = 10) towards the origin, against one collider at the origin.
struct ShapeRow {
    const char* name;
    ColliderDesc desc;
    glm::vec3 origin;
    std::optional<float> distance;   // none: no hit
};

// Works on its own copy, so the description returned by a factory can be adjusted inside a table
// row. It replaces scale and rotation and leaves the position alone.
ColliderDesc Scaled(ColliderDesc d, glm::vec3 scale, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    d.scale = scale;
    d.pose.rotation = rotation;
    return d;
}

class RaycastShapes : public PhysicsWorldTest, public ::testing::WithParamInterface<ShapeRow> {};

TEST_P(RaycastShapes, EntryDistance) {
    const ShapeRow& row = GetParam();
    world.CreateCollider(row.desc);
    // Aims from the row's origin at the world origin. The row must not start at (0, 0, 0), since a
    // zero vector has no direction to normalise.
    const glm::vec3 dir = -glm::normalize(row.origin);
    RayHit hit;
    const bool got = world.Raycast(row.origin, dir, 100.0f, kAllLayers, hit);
    ASSERT_EQ(got, row.distance.has_value());
    // For a row that expects no hit `distance` is empty, so it must not be dereferenced below.
    if (!got) return;
    EXPECT_NEAR(hit.distance, *row.distance, 1e-3f);
    // The normal faces the ray.
    EXPECT_NEAR(glm::dot(hit.normal, dir), -1.0f, 1e-3f);
}

// Turns +x into +y, so a box 4 long in x stands 4 tall.
const glm::quat kQuarterTurnZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

// Distances are 10 minus the scaled extent. Box centres scale too: centre 1 and half size 0.5,
// times 2, put the face at 3, hence 7. A sphere takes the largest axis: 0.5 * 3 = 1.5 gives 8.5. A
// capsule's height includes its caps and follows its own axis: 2 * 3 / 2 = 3 gives 7, while its
// radius stays 0.5 from the side. Zero, negative and NaN sizes shrink to a tiny shape that is
// still hit, at 10 within the tolerance.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapes,
    ::testing::Values(
        ShapeRow{"BoxScaledPerAxisFromTop", Scaled(ColliderDesc::Box({0, 0, 0}, {1, 1, 1}), {2, 4, 1}), {0, 10, 0}, 8.0f},
        ShapeRow{"BoxScaledPerAxisFromSide", Scaled(ColliderDesc::Box({0, 0, 0}, {1, 1, 1}), {2, 4, 1}), {10, 0, 0}, 9.0f},
        ShapeRow{"BoxRotated", Scaled(ColliderDesc::Box({0, 0, 0}, {4, 1, 1}), {1, 1, 1}, kQuarterTurnZ), {0, 10, 0}, 8.0f},
        ShapeRow{"BoxCentreScaled", Scaled(ColliderDesc::Box({1, 0, 0}, {1, 1, 1}), {2, 2, 2}), {10, 0, 0}, 7.0f},
        ShapeRow{"SphereScaledByLargestAxis", Scaled(ColliderDesc::Sphere({0, 0, 0}, 0.5f), {1, 3, 2}), {10, 0, 0}, 8.5f},
        ShapeRow{"CapsuleFromTop", Scaled(ColliderDesc::Capsule({0, 0, 0}, 0.5f, 2.0f), {1, 3, 1}), {0, 10, 0}, 7.0f},
        ShapeRow{"CapsuleFromSide", Scaled(ColliderDesc::Capsule({0, 0, 0}, 0.5f, 2.0f), {1, 3, 1}), {10, 0, 0}, 9.5f},
        ShapeRow{"CapsuleAlongX", ColliderDesc::Capsule({0, 0, 0}, 0.5f, 4.0f, 0), {10, 0, 0}, 8.0f},
        ShapeRow{"DegenerateBoxIsTiny", ColliderDesc::Box({0, 0, 0}, {0, -1, NAN}), {10, 0, 0}, 10.0f},
        ShapeRow{"DegenerateSphereIsTiny", ColliderDesc::Sphere({0, 0, 0}, -3.0f), {10, 0, 0}, 10.0f},
        ShapeRow{"StartInsideBox", ColliderDesc::Box({0, 0, 0}, {30, 30, 30}), {10, 0, 0}, std::nullopt},
        ShapeRow{"StartInsideSphere", ColliderDesc::Sphere({0, 0, 0}, 11.0f), {10, 0, 0}, std::nullopt},
        ShapeRow{"StartInsideCapsule", ColliderDesc::Capsule({0, 0, 0}, 1.0f, 30.0f), {0, 10, 0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, MovedStaticColliderIsSeenByTheNextQuery) {
    const ColliderId box = StaticBox({5, 0, 0}, {1, 1, 1});
    RayHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // The cast follows directly, without a step in between, so moving a static collider has to
    // update what queries see on its own. The new distance is 8 - 0.5 = 7.5 along z.
    world.SetColliderWorldPose(box, At(0, 0, 8));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, UnboundedRayReachesAcrossTheScene) {
    StaticBox({0, 0, 0}, {1, 1, 1});
    const ColliderId far = StaticBox({0, 0, 4000}, {10, 10, 10});
    RayHit hit;
    // Uses the overload without length or mask. The start at z = 1 is already past the small box,
    // which ends at 0.5. The far box begins at 4000 - 5 = 3995, so the distance is 3994.
    ASSERT_TRUE(world.Raycast({0, 0, 1}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 3994.0f, 1e-2f);
}

// [SECTION] Contact events

struct SweepRow {
    const char* name;
    bool boxIsTrigger;      // the static box
    bool sphereIsTrigger;   // the moving body's collider
    // The pair counts as a trigger pair if either collider is a trigger, so both trigger rows
    // expect the same two event types.
    ContactEventType enter, exit;
};

class KinematicSweep : public PhysicsWorldTest, public ::testing::WithParamInterface<SweepRow> {};

TEST_P(KinematicSweep, ThroughStaticBoxRaisesOneEnterAndOneExit) {
    const SweepRow& row = GetParam();
    // The box is on kIgnoreRaycastLayer to show that a layer meant for ray filtering still takes
    // part in contacts.
    const ColliderId box = StaticBox({0, 0, 0}, {2, 2, 2}, kIgnoreRaycastLayer, row.boxIsTrigger);
    const BodyId body = Body({-3, 0, 0}, false, true);
    ColliderDesc ball = ColliderDesc::Sphere({0, 0, 0}, 0.5f);
    ball.trigger = row.sphereIsTrigger;
    const ColliderId sphere = Attach(body, ball);

    std::vector<std::pair<ContactEvent, float>> seen;   // event and the sphere's x at that step
    // Moves the sphere from x = -3 to 3 in steps of 0.1, starting and ending clear of the box, so
    // both the enter and the exit fall inside the loop.
    for (int i = 0; i <= 60; ++i) {
        const float x = -3.0f + 0.1f * float(i);
        world.SetBodyPose(body, At(x, 0, 0));
        for (const ContactEvent& e : world.Step(0.03f)) seen.emplace_back(e, x);
    }
    // Exactly two events for the whole sweep: the many steps spent overlapping raise nothing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first.type, row.enter);
    EXPECT_EQ(seen[1].first.type, row.exit);
    for (const auto& [e, x] : seen) {
        // The smaller handle is `a`, whichever collider moves. Code that reads an event therefore
        // has to find out which side is its own, as the body check below does.
        EXPECT_EQ(e.a, std::min(box, sphere));
        EXPECT_EQ(e.b, std::max(box, sphere));
        EXPECT_EQ(e.a == sphere ? e.bodyA : e.bodyB, body);
    }
    // Surfaces meet at |x| = 1.5 (box half size 1 + radius 0.5).
    EXPECT_NEAR(seen[0].second, -1.5f, 0.11f);
    // The sphere moves 0.1 per step, so the event can come up to one step after the surfaces part.
    // The tolerance of 0.11 is that step plus a little slack.
    EXPECT_NEAR(seen[1].second, 1.5f, 0.11f);
    if (row.enter == ContactEventType::CollisionEnter) {
        // The sphere moves at 0.1 / 0.03 m/s along +x, and the normal points from b towards a.
        const ContactEvent& enter = seen[0].first;
        // Relative velocity is that of a seen from b. If the sphere is a, it is +3.33 m/s and the
        // normal is -x, because the sphere arrives from the left. If the box is a, both flip. The
        // contact point lies near x = -1, the box's left face, in both cases.
        const float sign = enter.a == sphere ? 1.0f : -1.0f;
        EXPECT_NEAR(enter.relativeVelocity.x, sign * 0.1f / 0.03f, 1e-2f);
        EXPECT_NEAR(enter.normal.x, -sign, 1e-3f);
        EXPECT_NEAR(enter.point.x, -1.0f, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, KinematicSweep,
    ::testing::Values(
        SweepRow{"StaticTrigger", true, false, ContactEventType::TriggerEnter, ContactEventType::TriggerExit},
        SweepRow{"TriggerCarriedByBody", false, true, ContactEventType::TriggerEnter, ContactEventType::TriggerExit},
        SweepRow{"Solid", false, false, ContactEventType::CollisionEnter, ContactEventType::CollisionExit}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, StaticCollidersNeverPairWithEachOther) {
    StaticBox({0, 0, 0}, {2, 2, 2});
    const ColliderId mover = StaticBox({5, 0, 0}, {2, 2, 2}, 0, true);
    for (int i = 0; i < 20; ++i) {
        // Carries the trigger from x = 5 to -4.5, right through the box at the origin. Neither
        // collider has a body, so even a real overlap that involves a trigger must raise no event.
        world.SetColliderWorldPose(mover, At(5.0f - 0.5f * float(i), 0, 0));
        EXPECT_TRUE(world.Step(0.03f).empty());
    }
}

TEST_F(PhysicsWorldTest, FallingBodyCollidesWithGroundOnceAndStaysInContact) {
    const ColliderId ground = StaticBox({0, -0.5f, 0}, {20, 1, 20});
    const BodyId body = Body({0, 2, 0});
    const ColliderId box = Attach(body, ColliderDesc::Box({0, 0, 0}, {1, 1, 1}));
    int enters = 0, exits = 0;
    // 150 steps of 0.03 s make 4.5 s, while the 1.5 m drop takes about 0.55 s. The rest of the
    // loop checks that settling and lying still raise neither a second enter nor an exit.
    for (int i = 0; i < 150; ++i) {
        for (const ContactEvent& e : world.Step(0.03f)) {
            EXPECT_EQ(e.a, std::min(ground, box));
            enters += e.type == ContactEventType::CollisionEnter;
            exits += e.type == ContactEventType::CollisionExit;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    // The top of the ground is at y = 0, so the centre of the unit box rests at 0.5.
    EXPECT_NEAR(world.BodyPose(body).position.y, 0.5f, 0.05f);
}

struct EndRow {
    const char* name;
    bool destroy;   // else disable
};

class EndWhileTouching : public PhysicsWorldTest, public ::testing::WithParamInterface<EndRow> {};

TEST_P(EndWhileTouching, RaisesExitWithTheNextStep) {
    ColliderDesc zone = ColliderDesc::Box({0, 0, 0}, {4, 4, 4});
    zone.trigger = true;
    // The tag must still arrive with the exit event after the collider is destroyed, when it can
    // no longer be looked up through the handle.
    zone.userTag = 42;
    const ColliderId trigger = world.CreateCollider(zone);
    const BodyId body = Body({0, 0, 0}, false, true);
    Attach(body, ColliderDesc::Sphere({0, 0, 0}, 0.5f));
    // The first step reports the overlap that exists from the start. The second, quiet step shows
    // that the enter has been delivered, so the event seen later can only come from the removal.
    ASSERT_EQ(world.Step(0.03f).size(), 1u);
    ASSERT_TRUE(world.Step(0.03f).empty());

    if (GetParam().destroy)
        world.DestroyCollider(trigger);
    else
        world.SetColliderEnabled(trigger, false);
    const auto& events = world.Step(0.03f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ContactEventType::TriggerExit);
    // Which side the trigger is on depends on handle order, so the tag is read from the matching
    // side.
    const bool triggerIsA = events[0].a == trigger;
    EXPECT_TRUE(triggerIsA || events[0].b == trigger);
    EXPECT_EQ(triggerIsA ? events[0].userTagA : events[0].userTagB, 42u);
    EXPECT_TRUE(world.Step(0.03f).empty());

    if (!GetParam().destroy) {
        // The sphere has not moved, yet enabling the zone again counts as a fresh overlap and
        // raises a new enter, not silence.
        world.SetColliderEnabled(trigger, true);
        const auto& again = world.Step(0.03f);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].type, ContactEventType::TriggerEnter);
    } else {
        EXPECT_FALSE(world.IsValid(trigger));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, EndWhileTouching,
                         ::testing::Values(EndRow{"Destroy", true}, EndRow{"Disable", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, EventsOfOneStepAreSortedByColliderPair) {
    // A kinematic sphere arriving in three overlapping zones within one step.
    std::vector<ColliderId> zones;
    // The zones are centred at x = 0, 0.2 and 0.4 and reach 1 to each side, so a sphere at 0.2
    // overlaps all three.
    for (int i = 0; i < 3; ++i) zones.push_back(StaticBox({float(i) * 0.2f, 0, 0}, {2, 2, 2}, 0, true));
    const BodyId body = Body({-10, 0, 0}, false, true);
    Attach(body, ColliderDesc::Sphere({0, 0, 0}, 0.5f));
    // This step runs with the sphere far away, so the world has seen it apart from the zones
    // before the jump and the three enters fall into one later step.
    world.Step(0.03f);
    world.SetBodyPose(body, At(0.2f, 0, 0));
    const auto& events = world.Step(0.03f);
    ASSERT_EQ(events.size(), 3u);
    // Strict ordering by a, then by b, which also rules out the same pair appearing twice in one
    // step.
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_TRUE(events[i - 1].a < events[i].a || (events[i - 1].a == events[i].a && events[i - 1].b < events[i].b));
}

TEST_F(PhysicsWorldTest, BodiesStackedInOnePlaceStayWithinThePairBudget) {
    // 100 bodies in one place overlap in 4,950 pairs; each pair would cost a narrow-phase test and
    // contact points every step, so the world tracks at most kMaxOverlappingPairs of them.
    std::vector<BodyId> bodies;
    std::vector<ColliderId> spheres;
    for (int i = 0; i < 100; ++i) {
        // Kinematic bodies without gravity stay exactly where they are put, so the number of
        // overlaps does not change as contacts are solved.
        bodies.push_back(Body({0, 0, 0}, false, true));
        spheres.push_back(Attach(bodies.back(), ColliderDesc::Sphere({0, 0, 0}, 0.5f)));
    }
    const size_t enters = world.Step(0.03f).size();
    // The count reaches the limit exactly, since there are far more overlaps than the world
    // accepts. Touching pairs and enter events are drawn from the accepted pairs, so they can be
    // no more than that.
    EXPECT_EQ(world.OverlappingPairCount(), PhysicsWorld::kMaxOverlappingPairs);
    EXPECT_LE(world.TouchingPairCount(), PhysicsWorld::kMaxOverlappingPairs);
    EXPECT_LE(enters, PhysicsWorld::kMaxOverlappingPairs);
    EXPECT_GT(world.TakeRefusedPairs(), 0u);
    EXPECT_EQ(world.TakeRefusedPairs(), 0u) << "taking resets the count";

    // Once most are gone, the rest pair in full as soon as they move.
    for (int i = 20; i < 100; ++i) {
        // The collider goes first. Destroying just the body would leave its collider behind as a
        // static one, still overlapping the remaining spheres.
        world.DestroyCollider(spheres[size_t(i)]);
        world.DestroyBody(bodies[size_t(i)]);
    }
    // The survivors move together, so they still overlap each other. Pairs refused earlier are
    // picked up again through this movement, giving 20 * 19 / 2 = 190, below the limit and with
    // nothing refused.
    for (int i = 0; i < 20; ++i) world.SetBodyPose(bodies[size_t(i)], At(10, 0, 0));
    for (int step = 0; step < 3; ++step) world.Step(0.03f);
    EXPECT_EQ(world.OverlappingPairCount(), 190u);
    EXPECT_EQ(world.TouchingPairCount(), 190u);
    EXPECT_EQ(world.TakeRefusedPairs(), 0u);
}

// [SECTION] Forces and drag

struct ForceRow {
    const char* name;
    ForceMode mode;
    float step;
    // Force gives F / m * step, Acceleration F * step, Impulse F / m and VelocityChange F itself.
    // The rows at the short step separate the modes that depend on its length from those that do
    // not.
    float expectedVelocity;   // after one step, for F = 10 along x on a 2 kg body
};

class ForceModes : public PhysicsWorldTest, public ::testing::WithParamInterface<ForceRow> {};

TEST_P(ForceModes, VelocityAfterOneStep) {
    const ForceRow& row = GetParam();
    const BodyId body = Body({0, 0, 0}, false, false, 2.0f);
    Attach(body, ColliderDesc::Sphere({0, 0, 0}, 0.5f));
    world.AddForce(body, {10, 0, 0}, row.mode);
    world.Step(row.step);
    EXPECT_NEAR(world.Velocity(body).x, row.expectedVelocity, 1e-5f);
    // The position moves by the new velocity times the step, so velocity is updated before
    // position. For ForceAtNormalStep that is 0.15 * 0.03 = 0.0045.
    EXPECT_NEAR(world.BodyPose(body).position.x, row.expectedVelocity * row.step, 1e-5f);
    // Nothing carries over into the next step.
    world.Step(row.step);
    // An unchanged velocity shows that the force was cleared after one step, and also that a body
    // has no linear drag unless it is set.
    EXPECT_NEAR(world.Velocity(body).x, row.expectedVelocity, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceRow{"ForceAtNormalStep", ForceMode::Force, 0.03f, 10.0f / 2.0f * 0.03f},
                      ForceRow{"ForceAtSlowMotionStep", ForceMode::Force, 0.001f, 10.0f / 2.0f * 0.001f},
                      ForceRow{"Acceleration", ForceMode::Acceleration, 0.03f, 10.0f * 0.03f},
                      ForceRow{"Impulse", ForceMode::Impulse, 0.03f, 10.0f / 2.0f},
                      ForceRow{"ImpulseIgnoresStep", ForceMode::Impulse, 0.001f, 10.0f / 2.0f},
                      ForceRow{"VelocityChange", ForceMode::VelocityChange, 0.001f, 10.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The force is 8 on 4 kg, an acceleration of 2. The two steps add 0.06 and 0.002, so a force has
// to be scaled by the step that uses it, not by a fixed or earlier length. The body has no
// collider and still moves.
TEST_F(PhysicsWorldTest, ForceUsesTheLengthOfTheStepThatConsumesIt) {
    const BodyId body = Body({0, 0, 0}, false, false, 4.0f);
    world.AddForce(body, {0, 0, 8}, ForceMode::Force);
    world.Step(0.03f);
    world.AddForce(body, {0, 0, 8}, ForceMode::Force);
    world.Step(0.001f);
    EXPECT_NEAR(world.Velocity(body).z, 2.0f * (0.03f + 0.001f), 1e-6f);
}

TEST_F(PhysicsWorldTest, DragDividesVelocityEachStep) {
    const BodyId body = Body({0, 0, 0}, false);
    world.SetDrag(body, 2.0f);
    world.SetVelocity(body, {10, 0, 0});
    world.Step(0.03f);
    world.Step(0.03f);
    // Each step divides the velocity by 1 + drag * step = 1 + 2 * 0.03 = 1.06, so two steps leave
    // about 8.9 of the original 10.
    EXPECT_NEAR(world.Velocity(body).x, 10.0f / (1.06f * 1.06f), 1e-4f);
}

TEST_F(PhysicsWorldTest, TorqueModesScaleLikeForceModes) {
    const BodyId a = Body({0, 0, 0}, false);
    const BodyId b = Body({5, 0, 0}, false);
    Attach(a, ColliderDesc::Box({0, 0, 0}, {1, 1, 1}));
    Attach(b, ColliderDesc::Box({0, 0, 0}, {1, 1, 1}));
    // VelocityChange ignores inertia and gives exactly 3. Force depends on the inertia of the box,
    // so the test does not predict its value but compares two step lengths further down.
    world.AddTorque(a, {0, 3, 0}, ForceMode::VelocityChange);
    world.AddTorque(b, {0, 3, 0}, ForceMode::Force);
    world.Step(0.03f);
    EXPECT_NEAR(world.AngularVelocity(a).y, 3.0f, 1e-5f);
    const float atNormalStep = world.AngularVelocity(b).y;
    EXPECT_GT(atNormalStep, 0.0f);

    // Clears the spin so the second reading starts from zero as the first did. The steps 0.03 and
    // 0.001 differ by a factor of 30, which is the ratio expected between the two spins.
    world.SetAngularVelocity(b, {0, 0, 0});
    world.AddTorque(b, {0, 3, 0}, ForceMode::Force);
    world.Step(0.001f);
    EXPECT_NEAR(world.AngularVelocity(b).y * 30.0f, atNormalStep, 1e-4f);
}

// Gravity is switched on for this body, and both an impulse and a force are queued, yet the
// position must stay equal to the start bit for bit.
TEST_F(PhysicsWorldTest, KinematicBodyIgnoresForcesAndGravity) {
    const BodyId body = Body({0, 5, 0}, true, true);
    Attach(body, ColliderDesc::Sphere({0, 0, 0}, 0.5f));
    world.AddForce(body, {100, 0, 0}, ForceMode::Impulse);
    world.AddForce(body, {100, 0, 0}, ForceMode::Force);
    for (int i = 0; i < 10; ++i) world.Step(0.03f);
    EXPECT_EQ(world.BodyPose(body).position, glm::vec3(0, 5, 0));
}

// [SECTION] Constraints

struct ConstraintRow {
    const char* name;
    uint32_t constraints;
    // An axis marked false must keep its start value exactly; one marked true must move by more
    // than 0.1.
    glm::bvec3 moves;   // which position axes change under gravity + a push along x and z
    bool turns;
};

class FrozenAxes : public PhysicsWorldTest, public ::testing::WithParamInterface<ConstraintRow> {};

TEST_P(FrozenAxes, MoveOnlyOnFreeAxes) {
    const ConstraintRow& row = GetParam();
    const BodyId body = Body({0, 10, 0});
    Attach(body, ColliderDesc::Box({0, 0, 0}, {1, 1, 1}));
    world.SetConstraints(body, row.constraints);
    // The velocities are set after the constraints, so a frozen axis has to hold against a
    // velocity given directly as well as against gravity, forces and torques.
    world.SetVelocity(body, {1, 0, 1});
    world.SetAngularVelocity(body, {0, 2, 0});
    for (int i = 0; i < 20; ++i) {
        world.AddForce(body, {5, 0, 5}, ForceMode::Force);
        world.AddTorque(body, {1, 1, 1}, ForceMode::Force);
        world.Step(0.03f);
    }
    const Pose p = world.BodyPose(body);
    const glm::vec3 start(0, 10, 0);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        if (row.moves[axis])
            EXPECT_GT(std::fabs(p.position[axis] - start[axis]), 0.1f);
        else
            EXPECT_EQ(p.position[axis], start[axis]);
    }
    // Zero for no rotation and growing as the body turns. The absolute value is needed because q
    // and -q describe the same rotation.
    const float turned = 1.0f - std::fabs(p.rotation.w);
    if (row.turns)
        EXPECT_GT(turned, 1e-3f);
    else
        EXPECT_EQ(turned, 0.0f);
}

// Flags combine with a bitwise or. Freezing position axes leaves the body free to turn, and
// freezing rotation leaves it free to move.
INSTANTIATE_TEST_SUITE_P(
    Constraints, FrozenAxes,
    ::testing::Values(ConstraintRow{"None", kConstraintNone, {true, true, true}, true},
                      ConstraintRow{"All", kFreezeAll, {false, false, false}, false},
                      ConstraintRow{"PositionY", kFreezePositionY, {true, false, true}, true},
                      ConstraintRow{"PositionXZ", kFreezePositionX | kFreezePositionZ, {false, true, false}, true},
                      ConstraintRow{"RotationOnly", kFreezeRotation, {true, true, true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Compound bodies

TEST_F(PhysicsWorldTest, CompoundBodyReportsItselfAndTheRightChild) {
    BodyDesc d;
    d.pose = At(0, 5, 0);
    d.kinematic = true;
    d.userTag = 900;
    const BodyId body = world.CreateBody(d);
    // The pose passed here is relative to the body, so with the body at y = 5 the two children sit
    // at (-2, 5, 0) and (2, 5, 0).
    const ColliderId left = Attach(body, ColliderDesc::Box({0, 0, 0}, {1, 1, 1}), At(-2, 0, 0));
    const ColliderId right = Attach(body, ColliderDesc::Sphere({0, 0, 0}, 0.5f), At(2, 0, 0));
    EXPECT_EQ(world.BodyColliders(body), (std::vector<ColliderId>{left, right}));

    RayHit hit;
    ASSERT_TRUE(world.Raycast({2, 0, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider, right);
    EXPECT_EQ(hit.body, body);
    EXPECT_EQ(hit.bodyUserTag, 900u);
    // The ray goes up from y = 0 and meets the bottom of the sphere at 5 - 0.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    const auto all = world.RaycastAll({-10, 5, 0}, {1, 0, 0});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, left);
    EXPECT_EQ(all[1].collider, right);
    EXPECT_EQ(all[0].body, body);
    EXPECT_EQ(all[1].body, body);

    // Lower the body onto a post under the right child only: the event names that child.
    const ColliderId post = StaticBox({2, 0, 0}, {1, 2, 1});
    std::vector<ContactEvent> events;
    // Lowers the body from y = 5 to 1. The post's top is at 1, so the sphere touches once the body
    // reaches 1.5, at step 35. The remaining steps push it deeper and must add no event, while the
    // left box, with nothing beneath it, stays out of it.
    for (int i = 0; i <= 40; ++i) {
        world.SetBodyPose(body, At(0, 5.0f - 0.1f * float(i), 0));
        for (const ContactEvent& e : world.Step(0.03f)) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ContactEventType::CollisionEnter);
    EXPECT_EQ(events[0].a, std::min(post, right));
    EXPECT_EQ(events[0].b, std::max(post, right));

    // The body pose moves the ray hits with it.
    ASSERT_TRUE(world.Raycast({2, -5, 0}, {0, 1, 0}, hit, 100.0f, kAllLayers));
    // The post stands in the way: its lower end at y = -1 is met before the sphere above it. The
    // left child has no post below and is hit directly.
    EXPECT_EQ(hit.collider, post);
    ASSERT_TRUE(world.Raycast({-2, -5, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider, left);
    EXPECT_NEAR(hit.distance, 5.0f + 1.0f - 0.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, DestroyedBodyLeavesItsCollidersStaticAndItsHandleStale) {
    const BodyId body = Body({0, 3, 0});
    const ColliderId box = Attach(body, ColliderDesc::Box({0, 0, 0}, {1, 1, 1}));
    for (int i = 0; i < 10; ++i) world.Step(0.03f);
    // The height has to be read before the body is destroyed, as the collider is later compared
    // with it.
    const float y = world.BodyPose(body).position.y;
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_TRUE(world.ColliderBody(box).IsNone());
    // A collider still tied to a falling body would keep dropping during these steps. It must stay
    // where the body left it, with its underside half a unit below the saved height.
    for (int i = 0; i < 10; ++i) world.Step(0.03f);
    RayHit hit;
    ASSERT_TRUE(world.Raycast({0, -10, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, y - 0.5f, 1e-4f);

    // The slot is reused under a new generation; the old handle stays dead.
    const BodyId next = Body({0, 0, 0});
    EXPECT_NE(next, body);
    EXPECT_FALSE(world.IsValid(body));
    // A write through the stale handle must do nothing, above all not reach the new body. No step
    // has run since `next` was created, so gravity has not touched its velocity and it must still
    // be zero.
    world.SetVelocity(body, {1, 1, 1});
    EXPECT_EQ(world.Velocity(next), glm::vec3(0.0f));
}

// [SECTION] Ragdoll

glm::vec3 WorldPoint(const PhysicsWorld& w, BodyId body, const glm::vec3& local) {
    // Rotates the local point first and then adds the body's position. Two pivots of one joint
    // give the same world point as long as the joint holds.
    const Pose p = w.BodyPose(body);
    return p.position + p.rotation * local;
}

struct RagdollRow {
    const char* name;
    float step;
    float worstGapOnImpact;   // m, the most any joint may pull apart while landing
};

class Ragdoll : public PhysicsWorldTest, public ::testing::WithParamInterface<RagdollRow> {};

TEST_P(Ragdoll, FallsAndStaysConnected) {
    const RagdollRow& row = GetParam();
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    // Makes one body with one collider at its origin. The bodies keep the default mass of 1,
    // whatever the size of the shape.
    auto part = [&](glm::vec3 at, ColliderDesc shape) {
        const BodyId b = Body(at);
        Attach(b, shape);
        return b;
    };
    // A pelvis, a chest above it, a head on top, and one leg of two segments; the foot 1.85 m up.
    const BodyId pelvis = part({0, 3.0f, 0}, ColliderDesc::Box({0, 0, 0}, {0.4f, 0.3f, 0.25f}));
    const BodyId chest = part({0, 3.5f, 0}, ColliderDesc::Box({0, 0, 0}, {0.45f, 0.5f, 0.25f}));
    const BodyId head = part({0, 4.0f, 0}, ColliderDesc::Sphere({0, 0, 0}, 0.12f));
    const BodyId thigh = part({0.1f, 2.6f, 0}, ColliderDesc::Capsule({0, 0, 0}, 0.08f, 0.5f));
    const BodyId shin = part({0.1f, 2.1f, 0}, ColliderDesc::Capsule({0, 0, 0}, 0.07f, 0.5f));

    struct Link {
        BodyId a, b;
        glm::vec3 pivotA, pivotB;   // meet at one world point at rest
    };
    // The pivots are chosen so the joints start closed. For pelvis and chest both sides give 3.0 +
    // 0.15 = 3.5 - 0.35 = 3.15, and for thigh and shin 2.6 - 0.25 = 2.1 + 0.25 = 2.35. Moving a
    // part means changing its pivots too, or the test starts with a gap.
    const std::vector<Link> links = {
        {pelvis, chest, {0, 0.15f, 0}, {0, -0.35f, 0}},
        {chest, head, {0, 0.3f, 0}, {0, -0.2f, 0}},
        {pelvis, thigh, {0.1f, -0.15f, 0}, {0, 0.25f, 0}},
        {thigh, shin, {0, -0.25f, 0}, {0, 0.25f, 0}},
    };
    std::vector<JointId> joints;
    for (size_t i = 0; i < links.size(); ++i) {
        const Link& l = links[i];
        // Relies on the order of `links`, where index 3 joins thigh and shin. The end of the test
        // uses the same order to pick joints.
        if (i == 3) {   // the knee
            HingeDesc h;
            h.bodyA = l.a;
            h.bodyB = l.b;
            h.pivotA = l.pivotA;
            h.pivotB = l.pivotB;
            // With the upper limit at zero the knee bends to one side only from its straight
            // starting pose.
            h.lowerLimit = -1.5f;
            h.upperLimit = 0.0f;
            joints.push_back(world.CreateHinge(h));
        } else {
            ConeTwistDesc c;
            c.bodyA = l.a;
            c.bodyB = l.b;
            c.pivotA = l.pivotA;
            c.pivotB = l.pivotB;
            joints.push_back(world.CreateConeTwist(c));
        }
        ASSERT_TRUE(world.IsValid(joints.back()));
    }
    // Kick it so the joints have to work while it tumbles.
    world.SetAngularVelocity(chest, {2, 0, 1});
    // The largest distance between the two pivots of a link in world space, measured from the
    // current poses. A perfect joint gives 0.
    auto worstGap = [&] {
        float gap = 0.0f;
        for (const Link& l : links)
            gap = std::max(gap, glm::length(WorldPoint(world, l.a, l.pivotA) - WorldPoint(world, l.b, l.pivotB)));
        return gap;
    };

    // Free fall until just before the foot lands (1.85 m takes 0.61 s).
    const int steps = int(std::lround(3.0f / row.step));
    // Truncates to whole steps, so the split never lands later than 0.5 s: at 0.03 s it is step
    // 16. The gap is tracked separately before and after it because the impact may stretch the
    // joints more than the fall.
    const int fallSteps = int(0.5f / row.step);
    float gapInFall = 0.0f, gapOnImpact = 0.0f;
    for (int i = 0; i < steps; ++i) {
        world.Step(row.step);
        (i < fallSteps ? gapInFall : gapOnImpact) = std::max(i < fallSteps ? gapInFall : gapOnImpact, worstGap());
        // The step for i has already run, so the time is (i + 1) * step, for example 17 * 0.03 =
        // 0.51 s. Stepwise integration falls about g * t * step / 2 = 0.075 m further than the
        // formula, which the tolerance of 0.1 covers.
        if (i == fallSteps) {
            const float t = float(i + 1) * row.step;
            EXPECT_NEAR(world.BodyPose(pelvis).position.y, 3.0f - 0.5f * 9.81f * t * t, 0.1f);
        }
    }
    EXPECT_LT(gapInFall, 0.01f);
    EXPECT_LT(gapOnImpact, row.worstGapOnImpact);
    EXPECT_LT(worstGap(), 0.01f);   // settled
    // A part below 0 has sunk through the floor, and one above 1 has been held up or thrown. The
    // pelvis started at 3, so this also shows that the figure came down.
    for (BodyId b : {pelvis, chest, head, thigh, shin}) {
        EXPECT_GT(world.BodyPose(b).position.y, 0.0f);   // on the ground, not through it
        EXPECT_LT(world.BodyPose(b).position.y, 1.0f);   // collapsed
    }

    // Joints go with their bodies.
    world.DestroyBody(shin);
    // The knee was attached to the shin and goes with it, while the hip, between pelvis and thigh,
    // stays. That leaves three of four joints, and the step afterwards runs the world without the
    // removed one.
    EXPECT_FALSE(world.IsValid(joints[3]));
    EXPECT_TRUE(world.IsValid(joints[2]));
    EXPECT_EQ(world.JointCount(), 3u);
    world.Step(row.step);
}

// The finer step lets the solver correct the joints more often, so the gap allowed on impact is
// 0.01 m instead of 0.08 m.
INSTANTIATE_TEST_SUITE_P(Steps, Ragdoll,
                         ::testing::Values(RagdollRow{"NormalStep", 0.03f, 0.08f},
                                           RagdollRow{"SlowMotionStep", 0.001f, 0.01f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, JointNeedsTwoDistinctLiveBodies) {
    const BodyId a = Body({0, 0, 0});
    HingeDesc h;
    h.bodyA = a;
    // A joint from a body to itself is refused. The second attempt uses a handle that names no
    // body in this world. Both return an empty handle and must leave no joint behind.
    h.bodyB = a;
    EXPECT_TRUE(world.CreateHinge(h).IsNone());
    h.bodyB = BodyId{99, 1};
    EXPECT_TRUE(world.CreateHinge(h).IsNone());
    EXPECT_EQ(world.JointCount(), 0u);
}

}  // namespace
}  // namespace eng
