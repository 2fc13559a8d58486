/*
 * Gives colliders their world-space geometry and keeps their place in the physics system. ShapeOf
 * turns a component's unscaled description and its current Transform into a scaled, posed shape;
 * bounds and ClosestPoint start from that shape on every call, so they follow the Transform
 * without waiting for a physics sync. Enabling hands the collider to the current PhysicsSystem,
 * while disabling and destruction share one release path.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace eng {

ENG_REGISTER(BoxCollider);
ENG_REGISTER(SphereCollider);
ENG_REGISTER(CapsuleCollider);

namespace {

/// The collider's shape in world space, scaled like the world scales it.
struct WorldShape {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 half{0.5f};       // box
    float radius = 0.5f;      // sphere, capsule
    float halfSegment = 0.0f; // capsule
    int axis = 1;
};

// Keeps a dimension finite and at least 1e-4: zero, negative, NaN and infinite inputs all become
// 1e-4, so the radius divided by and the half extents clamped to below are positive.
float Sane(float v) { return std::isfinite(v) ? std::max(v, 1e-4f) : 1e-4f; }

WorldShape ShapeOf(const Collider& c) {
    const ColliderDesc d = c.ShapeDesc();
    const Transform& t = c.transform();
    const Vector3 scale = t.lossyScale();
    const Vector3 s = glm::abs(scale);
    WorldShape w;
    w.shape = d.shape;
    w.rotation = t.rotation();
    // The offset uses the signed scale, so a mirrored object mirrors its collider's center; sizes
    // use the absolute scale because they must not turn negative.
    w.center = t.position() + w.rotation * (d.center * scale);
    switch (d.shape) {
    case ColliderShape::Box:
        w.half = Vector3(Sane(0.5f * d.size.x * s.x), Sane(0.5f * d.size.y * s.y), Sane(0.5f * d.size.z * s.z));
        break;
    case ColliderShape::Sphere:
        w.radius = Sane(d.radius * std::max({s.x, s.y, s.z}));
        break;
    case ColliderShape::Capsule: {
        w.axis = std::clamp(d.axis, 0, 2);
        // The two axes across the capsule: for axis 1 (y) they are 2 and 0.
        const int u = (w.axis + 1) % 3, v = (w.axis + 2) % 3;
        w.radius = Sane(d.radius * std::max(s[u], s[v]));
        // The height includes both caps, so the radius comes off each half: height 2 and radius
        // 0.5 at scale 1 leave 0.5. A capsule shorter than its diameter gets 0 and becomes a
        // sphere.
        w.halfSegment = std::max(0.0f, 0.5f * d.height * s[w.axis] - w.radius);
        break;
    }
    }
    return w;
}

Vector3 AxisVector(int axis) {
    Vector3 a(0.0f);
    a[axis] = 1.0f;
    return a;
}

}  // namespace

Collider::~Collider() { Release(); }

void Collider::Describe(Schema& s) { s.Field("isTrigger", isTrigger); }

void Collider::OnEnable() {
    if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->Add(this);
}

void Collider::OnDisable() { Release(); }

void Collider::Release() {
    if (mSystem) mSystem->Remove(this);
}

// Searches upwards from the collider's own object. A body that is disabled or inactive is passed
// over, so an ancestor's active body can still be found.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        for (const auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Aabb Collider::bounds() const {
    const WorldShape w = ShapeOf(*this);
    const glm::mat3 r = glm::mat3_cast(w.rotation);
    Vector3 ext(0.0f);
    switch (w.shape) {
    case ColliderShape::Box:
        // Column j of r is the box's axis j in world space, so each world extent sums the three
        // projected half sizes. A unit cube turned 45 degrees about y reaches 0.354 + 0.354 =
        // 0.707 along x.
        for (int i = 0; i < 3; ++i)
            ext[i] = std::abs(r[0][i]) * w.half.x + std::abs(r[1][i]) * w.half.y + std::abs(r[2][i]) * w.half.z;
        break;
    case ColliderShape::Sphere:
        ext = Vector3(w.radius);
        break;
    case ColliderShape::Capsule:
        ext = glm::abs(r * AxisVector(w.axis)) * w.halfSegment + Vector3(w.radius);
        break;
    }
    return Aabb{w.center - ext, w.center + ext};
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
    const WorldShape w = ShapeOf(*this);
    switch (w.shape) {
    case ColliderShape::Box: {
        const Vector3 local = glm::inverse(w.rotation) * (p - w.center);
        return w.center + w.rotation * glm::clamp(local, -w.half, w.half);
    }
    case ColliderShape::Sphere: {
        const Vector3 d = p - w.center;
        const float len = glm::length(d);
        // Returning early for inside points also keeps a zero length out of the division, since
        // the radius is positive.
        return len <= w.radius ? p : w.center + d * (w.radius / len);
    }
    case ColliderShape::Capsule: {
        const Vector3 axis = w.rotation * AxisVector(w.axis);
        // Finds the nearest point of the core segment; from there the capsule is handled as a
        // sphere.
        const float along = std::clamp(glm::dot(p - w.center, axis), -w.halfSegment, w.halfSegment);
        const Vector3 onSegment = w.center + axis * along;
        const Vector3 d = p - onSegment;
        const float len = glm::length(d);
        return len <= w.radius ? p : onSegment + d * (w.radius / len);
    }
    }
    return p;
}

namespace {
// Centers may lie on either side of zero, while sizes start at zero.
constexpr FieldRule kCenter = InRange(-kMaxFileExtent, kMaxFileExtent);
constexpr FieldRule kExtent = InRange(0.0, kMaxFileExtent);
}  // namespace

void BoxCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("center", center, kCenter);
    s.Field("size", size, kExtent);
}

void SphereCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("center", center, kCenter);
    s.Field("radius", radius, kExtent);
}

void CapsuleCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("center", center, kCenter);
    s.Field("radius", radius, kExtent);
    s.Field("height", height, kExtent);
    // Matches the axis index ShapeOf uses: 0 x, 1 y, 2 z.
    s.Field("direction", direction, InRange(0, 2));
}

}  // namespace eng
