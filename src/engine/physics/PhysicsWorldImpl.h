#pragma once
// Internal to eng_physics: the records behind the handles, the Bullet objects they own, and the
// pairing rule shared by the broadphase filter and the dispatcher. Not for use outside this folder.
//
// Bullet layout:
//   body            -> btRigidBody with a btCompoundShape; each enabled solid collider attached to the
//                      body is one child (child shape's user index = collider slot)
//   static collider -> its own btCollisionObject
//   trigger         -> its own btCollisionObject without contact response; a trigger attached to a
//                      body follows the body (after each step and on every pose change)
// btCollisionObject user index = kObjectBody or kObjectCollider, user index 2 = the record's slot.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace eng {

enum : int { kObjectBody = 1, kObjectCollider = 2 };

/// A point with distance at most this (m) counts as touching, to keep resting contacts steady.
inline constexpr float kTouchSlop = 0.01f;
/// Smallest half extent or radius a collider gets (m).
inline constexpr float kMinExtent = 1e-4f;
/// Smallest mass (kg).
inline constexpr float kMinMass = 1e-7f;

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose ToPose(const btTransform& t) { return Pose{ToGlm(t.getOrigin()), ToGlm(t.getRotation())}; }

struct BodyRecord {
    uint32_t generation = 1;
    bool alive = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    uint32_t constraints = kConstraintNone;
    // Accumulated until the next step, then turned into velocity.
    glm::vec3 force{0.0f};
    glm::vec3 acceleration{0.0f};
    glm::vec3 torque{0.0f};
    glm::vec3 angularAcceleration{0.0f};
    void* user = nullptr;
    uint64_t userTag = 0;
    std::vector<uint32_t> colliders;   ///< slots, creation order
    std::vector<uint32_t> joints;      ///< slots
};

struct ColliderRecord {
    uint32_t generation = 1;
    bool alive = false;
    /// As given; desc.body is the current body (none: static), desc.pose is relative to it.
    ColliderDesc desc;
    bool linked = false;   ///< part of the simulation (in the body's compound or in the world)
    std::unique_ptr<btCollisionShape> shape;       ///< scaled and clamped
    std::unique_ptr<btCollisionObject> object;     ///< static colliders and triggers only
    // The shape as ray casts see it (scaled and clamped).
    glm::vec3 centerOffset{0.0f};   ///< centre × scale, in the collider object's frame
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float halfSegment = 0.5f;
    int axis = 1;
    // World frame of the shape, kept current for static colliders.
    glm::vec3 worldCenter{0.0f};
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct JointRecord {
    uint32_t generation = 1;
    bool alive = false;
    std::unique_ptr<btTypedConstraint> constraint;
    uint32_t bodyA = 0, bodyB = 0;   ///< slots
};

/// A pair of colliders touching after a step (a < b).
struct TouchingPair {
    ColliderId a, b;
    BodyId bodyA, bodyB;
    void* userA = nullptr;
    void* userB = nullptr;
    uint64_t userTagA = 0, userTagB = 0;
    bool trigger = false;
    float depth = 0.0f;   ///< distance of the deepest point (negative: penetrating)
    glm::vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};

    bool SameKey(const TouchingPair& o) const { return a == o.a && b == o.b; }
    bool KeyLess(const TouchingPair& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Pairing rule for both the broadphase filter and the dispatcher.
    struct Owner {
        int body = -1;          ///< body slot, -1 for static colliders
        bool compound = false;  ///< the body's own rigid body (its solid colliders)
        int collider = -1;      ///< collider slot for standalone objects
    };
    Owner OwnerOf(const btCollisionObject* object) const;
    bool ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const;

    // Lookup; null for stale handles.
    BodyRecord* Body(BodyId id);
    const BodyRecord* Body(BodyId id) const;
    ColliderRecord* Collider(ColliderId id);
    const ColliderRecord* Collider(ColliderId id) const;
    JointRecord* Joint(JointId id);
    BodyId BodyHandle(uint32_t slot) const { return BodyId{slot + 1, bodies[slot].generation}; }
    ColliderId ColliderHandle(uint32_t slot) const { return ColliderId{slot + 1, colliders[slot].generation}; }
    JointId JointHandle(uint32_t slot) const { return JointId{slot + 1, joints[slot].generation}; }
    int BodySlotOf(const ColliderRecord& c) const { return c.desc.body ? int(c.desc.body.index - 1) : -1; }

    // Colliders.
    void BuildShape(uint32_t slot);
    btTransform ShapeFrameInParent(const ColliderRecord& c) const;
    btTransform ShapeWorldFrame(const ColliderRecord& c) const;
    void UpdateStaticFrame(ColliderRecord& c);
    void Link(uint32_t slot);
    void Unlink(uint32_t slot);
    /// Ends every touching pair of the collider; the exit events go out with the next step. The
    /// ending is collected and applied in one pass before that step (FlushEndedPairs), so removing
    /// many colliders costs one sweep of the pairs, not one per collider.
    void EndPairs(uint32_t slot);
    void FlushEndedPairs();
    /// The broadphase filter's budget check (kMaxOverlappingPairs).
    bool AdmitPair() const;
    /// Rebuilds a collider in place after a change of shape or scale.
    void Rebuild(uint32_t slot);
    /// A collider's pose changed: moves its Bullet object or compound child.
    void Repose(uint32_t slot);

    // Bodies.
    void ApplyMassProperties(uint32_t slot);
    void Reinsert(uint32_t slot);
    /// Moves triggers carried by the body to its pose and refreshes its bounds.
    void SyncAttachments(uint32_t slot);
    void DestroyJointSlot(uint32_t slot);

    // Step.
    void IntegrateForces(float dt);
    void CollectContacts();
    int ColliderOf(const btCollisionObject* object, int childIndex) const;
    glm::vec3 PointVelocity(const Owner& owner, const btVector3& point) const;
    void OptimizeBroadphaseIfNeeded() const;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float lastStep = 0.0f;

    std::vector<BodyRecord> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderRecord> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<JointRecord> joints;
    std::vector<uint32_t> freeJoints;
    size_t liveBodies = 0, liveColliders = 0, liveJoints = 0;

    std::vector<TouchingPair> touching;         ///< sorted by (a, b)
    std::vector<ColliderId> ended;              ///< colliders whose pairs end before the next step
    mutable size_t refusedPairs = 0;
    std::vector<ContactEvent> pendingEvents;    ///< exits raised between steps
    std::vector<ContactEvent> events;           ///< the last step's
    mutable size_t insertsSinceOptimize = 0;
    mutable std::vector<std::pair<const btDbvtNode*, float>> rayStack;   ///< scratch of closest-hit casts

    // Bullet objects, in construction order; the destructor tears them down explicitly.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};

}  // namespace eng
