#pragma once
// Physics as game code sees it: ray casts against the scene's colliders, gravity, and the records
// handed to hit and collision code. Includes the physics components.
//
// Every query first brings the simulation up to date with the scene (objects switched on or off,
// colliders enabled, objects moved by their Transform, layers changed), so it sees the scene as it
// is at the moment of the call. Without a PhysicsSystem (bare engine) queries never hit.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Math.h"

namespace eng {

class GameObject;
class PhysicsWorld;
class Transform;

/// One ray hit. A miss (and Reset) leaves no collider, no body and point, normal, distance zero.
struct RaycastHit {
    Vector3 point{0.0f};      ///< where the ray enters the collider
    Vector3 normal{0.0f};     ///< unit surface normal there, pointing out of the collider
    float distance = 0.0f;    ///< m from the ray origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;   ///< the collider's attached body, or null
    /// The body's object when the collider is attached to one, else the collider's object.
    Transform* transform = nullptr;

    void Reset() { *this = RaycastHit{}; }
};

/// One point of contact, seen from the receiver of a collision callback.
struct ContactPoint {
    Vector3 point{0.0f};
    /// Unit normal pointing from the other collider towards this one.
    Vector3 normal{0.0f};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// What OnCollisionEnter / OnCollisionExit receive: the other side of the contact. Pointers are
/// valid during the callback (objects destroyed there stay alive until the end of the frame).
struct Collision {
    Collider* collider = nullptr;        ///< the other collider
    Rigidbody* rigidbody = nullptr;      ///< its attached body, or null
    /// The other body's object, or the other collider's when it has no body.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the other side relative to the receiver, as the two came into the step of the
    /// event (for an enter: the speed of the impact).
    Vector3 relativeVelocity{0.0f};
    /// Deepest point of the contact (exit: the last one while touching).
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = kIgnoreRaycastLayer;
    static constexpr int32_t AllLayers = kAllLayers;
    /// Every layer except IgnoreRaycastLayer.
    static constexpr int32_t DefaultRaycastLayers = kDefaultRaycastLayers;

    /// Gravity in m/s², applied from the next step on (reset to (0, -9.81, 0) when a
    /// PhysicsSystem is created).
    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};

    /// Closest hit along the ray within maxDistance (infinity: the whole scene) on a layer in the
    /// mask. On a miss `hit` is reset.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                        int32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfiniteDistance,
                        int32_t layerMask = DefaultRaycastLayers);
    /// Every collider the ray enters, one hit each, sorted by distance.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfiniteDistance,
                                              int32_t layerMask = DefaultRaycastLayers);
    /// Brings the simulation up to date with the scene now (queries and steps do it themselves).
    static void SyncTransforms();
    /// The world of the current PhysicsSystem, or null.
    static PhysicsWorld* World();
};

}  // namespace eng
