#pragma once
// Value types of the physics layer: handles, descriptions, hit records and contact events.
// Everything here is plain data; the world that interprets it lives in PhysicsWorld.h.
#include <compare>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

// [SECTION] Handles

/// Opaque handle into one of the world's tables. A handle whose object was destroyed stays
/// distinguishable from any later object in the same slot (the generation differs), so a stale
/// handle reads as "no such object" instead of aliasing a newcomer.
template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;        ///< slot + 1; 0 means "none"
    uint32_t generation = 0;   ///< bumped every time the slot is freed

    constexpr bool IsNone() const { return index == 0; }
    constexpr explicit operator bool() const { return index != 0; }
    /// Both fields in one integer (index high, generation low); ordering follows the handle's.
    constexpr uint64_t Packed() const { return (uint64_t(index) << 32) | generation; }
    friend constexpr auto operator<=>(const PhysicsHandle&, const PhysicsHandle&) = default;
};

using BodyId = PhysicsHandle<struct BodyTag>;
using ColliderId = PhysicsHandle<struct ColliderTag>;
using JointId = PhysicsHandle<struct JointTag>;

// [SECTION] Layers

/// Layer that ray casts never see (trigger volumes, bullets).
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer.
inline constexpr int32_t kAllLayers = -1;
/// Every layer except the ignore-ray-cast layer; the default mask of ray casts.
inline constexpr int32_t kDefaultRaycastLayers = int32_t(~(1u << kIgnoreRaycastLayer));
/// A ray length meaning "no limit"; queries cut it to the extent of the scene.
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

/// True when the 32-bit mask selects the layer (0..31).
constexpr bool LayerInMask(int layer, int32_t mask) {
    return layer >= 0 && layer < 32 && ((uint32_t(mask) >> layer) & 1u) != 0;
}

// [SECTION] Bounds of values read from scene and template files
// Numbers outside these fail the load with the field named: a huge collider overflows Bullet's
// bounding boxes (and crashes its broadphase) long before any float turns infinite.

/// m: collider sizes, radii, heights, centres; joint anchors and axes.
inline constexpr double kMaxFileExtent = 1.0e5;
/// kg.
inline constexpr double kMaxFileMass = 1.0e6;
/// 1/s: linear and angular drag.
inline constexpr double kMaxFileDrag = 1.0e4;
/// m/s: launch speeds and velocities (a rifle bullet flies at about 1,500 m/s).
inline constexpr double kMaxFileSpeed = 1.0e5;
/// N (or N s for impulses).
inline constexpr double kMaxFileForce = 1.0e9;

// [SECTION] Poses and bodies

/// Position and orientation in world space (or relative to a body for attached colliders).
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};   ///< (w, x, y, z) identity
};

/// How AddForce / AddTorque changes the motion. m = mass, dt = length of the step that consumes
/// the force (the step after the call).
enum class ForceMode {
    Force,            ///< Δv = F / m × dt, during the next step only
    Acceleration,     ///< Δv = F × dt, during the next step only
    Impulse,          ///< Δv = F / m, at once
    VelocityChange,   ///< Δv = F, at once
};

/// Axes a body may not move along or turn about (bit flags, combine with |).
enum BodyConstraint : uint32_t {
    kConstraintNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Everything a body starts with. The body's origin is its centre of mass.
struct BodyDesc {
    Pose pose;
    float mass = 1.0f;            ///< kg, clamped to at least 1e-7
    float drag = 0.0f;            ///< 1/s; each step v *= 1 / (1 + drag × dt)
    float angularDrag = 0.05f;    ///< 1/s; each step ω *= 1 / (1 + angularDrag × dt)
    bool useGravity = true;
    bool kinematic = false;       ///< moved only by SetBodyPose; forces and gravity do nothing
    uint32_t constraints = kConstraintNone;   ///< BodyConstraint flags
    glm::vec3 velocity{0.0f};         ///< m/s
    glm::vec3 angularVelocity{0.0f};  ///< rad/s
    void* user = nullptr;         ///< owner's pointer, handed back in hits and events
    uint64_t userTag = 0;         ///< owner's integer tag, handed back in hits and events
};

// [SECTION] Colliders

enum class ColliderShape { Box, Sphere, Capsule };

/// Everything a collider starts with. Sizes are in the collider object's local units and are
/// multiplied by `scale`: a box exactly per axis, a sphere by the largest axis, a capsule's height
/// by its own axis and its radius by the larger of the other two. Sizes that are zero, negative or
/// not finite become a tiny positive value.
struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};   ///< offset of the shape in the collider object's frame (scaled)
    glm::vec3 size{1.0f};     ///< box: full edge lengths
    float radius = 0.5f;      ///< sphere and capsule
    float height = 2.0f;      ///< capsule: total length including both caps
    int axis = 1;             ///< capsule: 0 = x, 1 = y, 2 = z
    glm::vec3 scale{1.0f};    ///< scale of the collider's object
    /// Static collider: world pose of its object. Attached collider: pose relative to the body.
    Pose pose;
    BodyId body;              ///< none: a static collider
    int layer = 0;            ///< 0..31
    bool trigger = false;     ///< reports trigger events, never pushes, never hit by rays
    bool enabled = true;
    void* user = nullptr;
    uint64_t userTag = 0;

    static ColliderDesc Box(const glm::vec3& center, const glm::vec3& size) {
        ColliderDesc d;
        d.shape = ColliderShape::Box;
        d.center = center;
        d.size = size;
        return d;
    }
    static ColliderDesc Sphere(const glm::vec3& center, float radius) {
        ColliderDesc d;
        d.shape = ColliderShape::Sphere;
        d.center = center;
        d.radius = radius;
        return d;
    }
    static ColliderDesc Capsule(const glm::vec3& center, float radius, float height, int axis = 1) {
        ColliderDesc d;
        d.shape = ColliderShape::Capsule;
        d.center = center;
        d.radius = radius;
        d.height = height;
        d.axis = axis;
        return d;
    }
};

// [SECTION] Queries

/// One ray hit. A default-constructed record (or one reset by a miss) has no collider, no body and
/// point, normal and distance all zero.
struct RayHit {
    glm::vec3 point{0.0f};    ///< world position where the ray enters the collider
    glm::vec3 normal{0.0f};   ///< unit surface normal there, pointing out of the collider
    float distance = 0.0f;    ///< m from the ray origin
    ColliderId collider;
    BodyId body;              ///< the collider's body, none for a static collider
    void* colliderUser = nullptr;
    uint64_t colliderUserTag = 0;
    void* bodyUser = nullptr;
    uint64_t bodyUserTag = 0;

    void Reset() { *this = RayHit{}; }
};

// [SECTION] Contact events

enum class ContactEventType { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };

/// A pair of colliders that started or stopped touching during a step. `a` is the smaller handle.
/// Exit events raised because a collider was destroyed carry its (now stale) handle; the user
/// fields are copies, so the owner can still be found.
struct ContactEvent {
    ContactEventType type = ContactEventType::CollisionEnter;
    ColliderId a, b;
    BodyId bodyA, bodyB;
    void* userA = nullptr;
    void* userB = nullptr;
    uint64_t userTagA = 0;
    uint64_t userTagB = 0;
    /// Collisions only (zero for triggers): deepest contact point, the unit normal pointing from b
    /// towards a, and the velocity of a relative to b at that point. Exit events carry the values
    /// of the last step the pair touched.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

// [SECTION] Joints

/// A hinge between two bodies. Pivots and axes are in each body's local frame; at rest both pivots
/// meet at one world point and both axes line up.
struct HingeDesc {
    BodyId bodyA, bodyB;
    glm::vec3 pivotA{0.0f}, pivotB{0.0f};
    glm::vec3 axisA{1.0f, 0.0f, 0.0f}, axisB{1.0f, 0.0f, 0.0f};
    bool useLimits = true;
    float lowerLimit = -0.5f;   ///< rad
    float upperLimit = 0.5f;    ///< rad
    bool collideConnected = false;
};

/// A ball joint with a cone of swing about the twist axis and a limited twist around it (limbs).
struct ConeTwistDesc {
    BodyId bodyA, bodyB;
    glm::vec3 pivotA{0.0f}, pivotB{0.0f};
    glm::vec3 twistAxisA{0.0f, 1.0f, 0.0f}, twistAxisB{0.0f, 1.0f, 0.0f};
    float swingSpan1 = 0.7f;   ///< rad
    float swingSpan2 = 0.7f;   ///< rad
    float twistSpan = 0.3f;    ///< rad
    bool collideConnected = false;
};

}  // namespace eng
