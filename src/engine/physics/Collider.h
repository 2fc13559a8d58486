#pragma once
// Colliders: the shapes the simulation and ray casts see.
//
// - A collider belongs to the nearest Rigidbody on its own object or an ancestor (compound body:
//   a figure's head and body colliders move with the figure's one body); without one it is static.
// - Sizes are in the object's local units, multiplied by its lossy scale (a box per axis, a sphere
//   by the largest axis, a capsule's height by its own axis and its radius by the larger other).
// - The collider is in the world while the component is enabled and its object active. Its layer
//   is the object's layer. Moving the object by its Transform, changing a field, the layer or the
//   trigger flag is seen by the next ray cast and the next physics step.
// - Ray casts never see triggers, nor a collider the ray starts inside.
#include <cstdint>

#include "engine/physics/PhysicsTypes.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

/// Axis-aligned box in world space.
struct Aabb {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    bool Contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

class Collider : public Component {
public:
    /// Reports trigger enter/exit instead of colliding; invisible to ray casts.
    bool isTrigger = false;

    ~Collider() override;

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The nearest enabled Rigidbody on this object or an ancestor, or null (static collider).
    Rigidbody* attachedRigidbody() const;
    /// World-space bounds of the shape (from the current Transform).
    Aabb bounds() const;
    /// The point on the shape nearest to `position` (the position itself when it is inside).
    Vector3 ClosestPoint(Vector3 position) const;

    /// The simulation's handle (none while the collider is not in the world).
    ColliderId colliderId() const { return mCollider; }

    /// The shape as the world describes it, unscaled and in the object's frame (pose, body and
    /// flags not filled in).
    virtual ColliderDesc ShapeDesc() const = 0;

private:
    friend class PhysicsSystem;

    PhysicsSystem* mSystem = nullptr;   // set while registered
    ColliderId mCollider;
    BodyId mBody;                        // body it is attached to (none: static)
    Rigidbody* mAttached = nullptr;      // that body's component (valid while mBody is)
    const GameObject* mParentSeen = nullptr;
    ColliderDesc mApplied;               // shape, layer and trigger as last pushed
    Pose mAppliedPose;                   // world pose (static) or pose relative to the body
    Vector3 mAppliedScale{1.0f};

    void Release();
};

class BoxCollider final : public Collider {
    ENG_COMPONENT(BoxCollider)
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    void Describe(Schema& s) override;
    ColliderDesc ShapeDesc() const override { return ColliderDesc::Box(center, size); }
};

class SphereCollider final : public Collider {
    ENG_COMPONENT(SphereCollider)
public:
    Vector3 center{0.0f};
    float radius = 0.5f;

    void Describe(Schema& s) override;
    ColliderDesc ShapeDesc() const override { return ColliderDesc::Sphere(center, radius); }
};

class CapsuleCollider final : public Collider {
    ENG_COMPONENT(CapsuleCollider)
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    /// Total length including both caps.
    float height = 2.0f;
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    void Describe(Schema& s) override;
    ColliderDesc ShapeDesc() const override { return ColliderDesc::Capsule(center, radius, height, direction); }
};

}  // namespace eng
