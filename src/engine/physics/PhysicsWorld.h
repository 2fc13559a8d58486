#pragma once
// The physics world: rigid bodies, colliders, joints, ray casts and contact events on top of Bullet.
//
// Stepping: Step(dt) runs exactly one Bullet step of length dt (stepSimulation(dt, 0, dt)), so the
// engine's fixed-step clock is the only clock. Within a step, in order:
//   1. pending forces become velocity: v += (g + F/m + a) × dt on free axes, ω likewise;
//   2. drag: v *= 1 / (1 + drag × dt), ω *= 1 / (1 + angularDrag × dt) (Bullet's own damping is off);
//   3. Bullet detects contacts at the poses the step starts from, solves and integrates;
//   4. triggers carried by bodies follow them, and the touching pairs are compared with the last
//      step's to produce enter and exit events (returned by Step, kept until the next Step).
// Bodies never sleep, so a velocity set from outside always takes effect.
//
// Contact pairing: a pair of colliders is considered when at least one of them belongs to a body
// (dynamic or kinematic). Kinematic against static counts; static against static never does; two
// colliders of one body never pair, nor do bodies joined by a joint (unless collideConnected).
// Bullet's stock broadphase filter drops kinematic-static pairs and its dispatcher drops pairs of two
// objects it considers asleep, so the world installs its own rule in both places.
//
// Ray casts: rays see only enabled, non-trigger colliders on a layer in the mask, and skip every
// collider whose shape contains the ray origin. Each collider is hit at most once (where the ray
// enters it). Changes to poses and shapes are visible to the next query at once.
//
// Destroying or disabling a collider that touches another, or changing its trigger flag or body,
// ends its pairs: the exit events are delivered with the next Step's events.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // [SECTION] World

    /// Gravity in m/s² (default (0, -9.81, 0)).
    void SetGravity(const glm::vec3& gravity);
    glm::vec3 Gravity() const;

    /// Advances the simulation by one step of dt seconds (dt ≤ 0 or not finite: no simulation, only
    /// pending exit events are delivered). Returns this step's contact events sorted by (a, b), an
    /// exit raised between steps before a new enter of the same pair. The vector stays valid and
    /// unchanged until the next Step, so handlers may create and destroy objects while reading it.
    const std::vector<ContactEvent>& Step(float dt);
    /// The events the last Step returned.
    const std::vector<ContactEvent>& Events() const;
    /// Length of the last simulated step, s (0 before the first).
    float LastStepLength() const;

    // [SECTION] Bodies

    BodyId CreateBody(const BodyDesc& desc);
    /// Destroys the body and its joints. Its colliders stay, as static colliders at their current
    /// world pose (their pairs end with exit events).
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;

    void SetMass(BodyId body, float mass);
    float Mass(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    float Drag(BodyId body) const;
    void SetAngularDrag(BodyId body, float angularDrag);
    float AngularDrag(BodyId body) const;
    /// Velocity in m/s. Components along frozen axes are dropped. A kinematic body's velocity is
    /// derived from its last move and cannot be set.
    void SetVelocity(BodyId body, const glm::vec3& velocity);
    glm::vec3 Velocity(BodyId body) const;
    /// Angular velocity in rad/s (world axes).
    void SetAngularVelocity(BodyId body, const glm::vec3& angularVelocity);
    glm::vec3 AngularVelocity(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);
    bool UsesGravity(BodyId body) const;
    /// A kinematic body is moved by SetBodyPose only and pushes dynamic bodies with the velocity of
    /// that move; forces, gravity and contacts do not move it.
    void SetKinematic(BodyId body, bool kinematic);
    bool IsKinematic(BodyId body) const;
    /// BodyConstraint flags; frozen axes also lose their velocity at once.
    void SetConstraints(BodyId body, uint32_t constraints);
    uint32_t Constraints(BodyId body) const;
    /// See ForceMode. Ignored for kinematic bodies; frozen axes are unaffected.
    void AddForce(BodyId body, const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Torque in world axes; the modes mirror AddForce with the inertia tensor in place of the mass.
    void AddTorque(BodyId body, const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Dynamic body: teleports. Kinematic body: the next step moves it there and gives it the
    /// velocity of that move, unless `teleport` is set.
    void SetBodyPose(BodyId body, const Pose& pose, bool teleport = false);
    Pose BodyPose(BodyId body) const;
    void SetBodyUser(BodyId body, void* user, uint64_t userTag);
    void* BodyUser(BodyId body) const;
    uint64_t BodyUserTag(BodyId body) const;
    /// Colliders attached to the body, in creation order.
    std::vector<ColliderId> BodyColliders(BodyId body) const;

    // [SECTION] Colliders

    /// A collider whose desc.body is not a live body is created static.
    ColliderId CreateCollider(const ColliderDesc& desc);
    void DestroyCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;

    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    void SetColliderTrigger(ColliderId collider, bool trigger);
    bool IsColliderTrigger(ColliderId collider) const;
    /// Layer 0..31; other values are clamped.
    void SetColliderLayer(ColliderId collider, int layer);
    int ColliderLayer(ColliderId collider) const;
    /// World pose of the collider's object (its centre offset is applied on top). For an attached
    /// collider this changes its pose relative to the body so that it lands there.
    void SetColliderWorldPose(ColliderId collider, const Pose& pose);
    Pose ColliderWorldPose(ColliderId collider) const;
    /// Pose relative to the body (world pose for a static collider).
    void SetColliderLocalPose(ColliderId collider, const Pose& pose);
    Pose ColliderLocalPose(ColliderId collider) const;
    void SetColliderScale(ColliderId collider, const glm::vec3& scale);
    glm::vec3 ColliderScale(ColliderId collider) const;
    /// Changes the shape; the collider's pose, scale, layer, flags and body stay.
    void SetColliderBox(ColliderId collider, const glm::vec3& center, const glm::vec3& size);
    void SetColliderSphere(ColliderId collider, const glm::vec3& center, float radius);
    void SetColliderCapsule(ColliderId collider, const glm::vec3& center, float radius, float height, int axis = 1);
    /// The collider's shape as given (unscaled, before clamping), pose and flags included.
    ColliderDesc ColliderDescription(ColliderId collider) const;
    /// Attaches the collider to a body at a pose relative to it (none: makes it static at its
    /// current world pose).
    void AttachCollider(ColliderId collider, BodyId body, const Pose& localPose);
    void DetachCollider(ColliderId collider);
    BodyId ColliderBody(ColliderId collider) const;
    void SetColliderUser(ColliderId collider, void* user, uint64_t userTag);
    void* ColliderUser(ColliderId collider) const;
    uint64_t ColliderUserTag(ColliderId collider) const;

    // [SECTION] Joints

    /// Joins two live, distinct bodies; returns none otherwise.
    JointId CreateHinge(const HingeDesc& desc);
    JointId CreateConeTwist(const ConeTwistDesc& desc);
    void DestroyJoint(JointId joint);
    bool IsValid(JointId joint) const;

    // [SECTION] Queries

    /// Closest hit along the ray. A zero or non-finite direction never hits. On a miss `out` is
    /// reset (no collider, point, normal and distance zero).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                 RayHit& out) const;
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RayHit& out,
                 float maxDistance = kInfiniteDistance, int32_t layerMask = kDefaultRaycastLayers) const;
    /// Every collider the ray enters, one hit each, sorted by distance (ties by collider handle).
    std::vector<RayHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfiniteDistance,
                                       int32_t layerMask = kDefaultRaycastLayers) const;
    /// Same, into a caller-owned vector (cleared first), to avoid an allocation per cast.
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                    std::vector<RayHit>& out) const;
    /// Length that reaches from `origin` past everything in the world; what kInfiniteDistance means.
    float SceneExtent(const glm::vec3& origin) const;

    // [SECTION] Counts

    size_t BodyCount() const;
    size_t ColliderCount() const;
    size_t JointCount() const;
    /// Pairs of objects whose bounds overlap (what Bullet tests in detail each step).
    size_t OverlappingPairCount() const;
    /// Collider pairs touching after the last step.
    size_t TouchingPairCount() const;
    /// Overlaps left out since the last call because kMaxOverlappingPairs were already tracked.
    size_t TakeRefusedPairs();

    /// Most overlapping pairs the world tracks at once. Each costs Bullet a narrow-phase test per
    /// step (a pair of figures, dozens of child shapes): bodies stacked in one place would otherwise
    /// make memory and time grow with the square of their number. An overlap found while the
    /// budget is full is left out until its objects move again. Play stays far below it (a mission
    /// peaks at about 60).
    static constexpr size_t kMaxOverlappingPairs = 2048;

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

}  // namespace eng
