// Ray casts: a walk of Bullet's broadphase trees finds the candidate objects, and the exact primitive
// tests in RayShapes.cpp decide each collider. Doing the narrow phase ourselves gives one entry point per
// collider, exact distances and normals, and a cheap per-collider filter (layer, trigger, start
// inside) that Bullet's ray callbacks cannot apply to the children of a compound.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RayShapes.h"

namespace eng {
namespace {

// Tests the colliders behind each broadphase object that Cast reaches. With a null list it keeps
// only the closest hit in `best`; with a list it appends every hit, unsorted, and leaves `found`
// false. The direction must have unit length, because the ray parameter is reported directly as
// the distance.
class RayQuery final : public btBroadphaseRayCallback {
public:
    RayQuery(const PhysicsWorld::Impl& world, const glm::vec3& origin, const glm::vec3& dir, float length,
             int32_t mask, std::vector<RayHit>* all)
        : mWorld(world), mOrigin(origin), mDir(dir), mLength(length), mMask(mask), mAll(all) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0f / dir[i]);
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = length;
    }

    // The object's user index tells what it stands for, and its second user index is the slot in
    // the matching record array.
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int slot = object->getUserIndex2();
        if (object->getUserIndex() == kObjectBody) {
            const BodyRecord& body = mWorld.bodies[size_t(slot)];
            for (uint32_t cs : body.colliders) {
                const ColliderRecord& c = mWorld.colliders[cs];
                // Colliders with a collision object of their own are skipped here; they are tested
                // through that object in the branch below, so they do not report twice.
                if (c.linked && !c.object) Test(cs, c, mWorld.ShapeWorldFrame(c));
            }
        } else if (object->getUserIndex() == kObjectCollider) {
            const ColliderRecord& c = mWorld.colliders[size_t(slot)];
            // An attached collider's frame is worked out through ShapeWorldFrame, while a static
            // one has its world pose stored in the record.
            if (c.desc.body) {
                Test(uint32_t(slot), c, mWorld.ShapeWorldFrame(c));
            } else {
                Test(uint32_t(slot), c, c.worldCenter, c.worldRotation);
            }
        }
        return true;
    }

    bool found = false;
    RayHit best;

private:
    void Test(uint32_t slot, const ColliderRecord& c, const btTransform& frame) {
        Test(slot, c, ToGlm(frame.getOrigin()), ToGlm(frame.getRotation()));
    }

    // Moves the ray into the shape's frame, where the shape is centered and unrotated. Rotation
    // and translation keep lengths, so the entry parameter found there is also the world distance.
    void Test(uint32_t slot, const ColliderRecord& c, const glm::vec3& center, const glm::quat& rotation) {
        // The cheap filters run before any ray arithmetic.
        if (c.desc.trigger || !c.desc.enabled || !LayerInMask(c.desc.layer, mMask)) return;
        // For a unit quaternion the conjugate is the inverse.
        const glm::quat inverse = glm::conjugate(rotation);
        const glm::vec3 o = inverse * (mOrigin - center);
        const glm::vec3 d = inverse * mDir;
        rayshapes::Entry e;
        bool hit = false;
        switch (c.desc.shape) {
        case ColliderShape::Box: hit = rayshapes::RayBox(o, d, c.halfExtents, mLength, e); break;
        case ColliderShape::Sphere: hit = rayshapes::RaySphere(o, d, c.radius, mLength, e); break;
        case ColliderShape::Capsule:
            hit = rayshapes::RayCapsule(o, d, c.radius, c.halfSegment, c.axis, mLength, e);
            break;
        }
        if (!hit) return;
        const ColliderId id = mWorld.ColliderHandle(slot);
        // Equal distances go to the lower collider handle, so the result does not depend on the
        // order in which the trees are walked.
        if (!mAll && found && (e.t > best.distance || (e.t == best.distance && !(id < best.collider)))) return;
        RayHit h;
        h.point = mOrigin + mDir * e.t;
        // A normal is a direction, so it is rotated back but not translated.
        h.normal = rotation * e.normal;
        h.distance = e.t;
        h.collider = id;
        h.colliderUser = c.desc.user;
        h.colliderUserTag = c.desc.userTag;
        if (c.desc.body) {
            // Handle indices count from one: index 1 is bodies[0].
            const BodyRecord& body = mWorld.bodies[c.desc.body.index - 1];
            h.body = c.desc.body;
            h.bodyUser = body.user;
            h.bodyUserTag = body.userTag;
        }
        if (mAll) {
            mAll->push_back(h);
        } else {
            best = h;
            found = true;
        }
    }

    const PhysicsWorld::Impl& mWorld;
    glm::vec3 mOrigin, mDir;
    float mLength;
    int32_t mMask;
    // Null for a closest-hit query; otherwise the caller's list, which must outlive the query.
    std::vector<RayHit>* mAll;
};

bool FiniteVec(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Normalises the ray and resolves its length; false when nothing can be hit.
bool PrepareRay(const PhysicsWorld& world, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                glm::vec3& dir, float& length) {
    if (!FiniteVec(origin) || !FiniteVec(direction)) return false;
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length fails too; the second test rejects a
    // length that overflowed to infinity.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    if (std::isnan(maxDistance) || maxDistance < 0.0f) return false;
    dir = direction / len;
    // Cuts an infinite or overlong ray to the reach of the scene, so the walk works with a finite
    // length. In an empty world the extent is 0 and the ray is refused below.
    length = std::min(maxDistance, world.SceneExtent(origin));
    return length > 0.0f;
}

/// Walks the broadphase trees along the ray, nearer child first. A closest-hit query also skips
/// every subtree that starts beyond the best hit so far; Bullet's own walk (btDbvt::rayTest) always
/// goes the full length, which for an aim ray across the city is several times the distance to what
/// it hits, and measured several times slower even for all-hits casts.
void Cast(const PhysicsWorld::Impl& impl, RayQuery& query, const glm::vec3& origin, const glm::vec3& dir,
          float length) {
    impl.OptimizeBroadphaseIfNeeded();
    // A large finite inverse keeps the slab products finite for axis-parallel rays.
    glm::vec3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = dir[i] == 0.0f ? 1e18f : 1.0f / dir[i];
    // Slab test: narrows the interval 0..limit by each axis and fails once it is empty. For a ray
    // from the origin along +x and a box spanning x 4..6 and y, z -1..1, t becomes 4; with a limit
    // of 3 the box is missed. An origin inside the box gives t = 0.
    auto entry = [&](const btDbvtNode* node, float limit, float& t) {
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        float t0 = 0.0f, t1 = limit;
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - origin[i]) * inv[i], b = (hi[i] - origin[i]) * inv[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return false;
        }
        t = t0;
        return true;
    };
    auto limit = [&] { return query.found ? query.best.distance : length; };   // never found for all-hits

    // The stack belongs to the world and is reused between casts to keep its capacity, so two
    // casts on one world must not overlap.
    std::vector<std::pair<const btDbvtNode*, float>>& stack = impl.rayStack;
    stack.clear();
    float t0 = 0.0f, t1 = 0.0f;
    // Bullet's dynamic tree and its fixed tree; the root of an empty one is null.
    const btDbvtNode* r0 = impl.broadphase->m_sets[0].m_root;
    const btDbvtNode* r1 = impl.broadphase->m_sets[1].m_root;
    const bool in0 = r0 && entry(r0, length, t0), in1 = r1 && entry(r1, length, t1);
    // The nearer root is pushed last so that it is popped first; an early close hit then prunes
    // more of the other tree.
    if (in0 && in1 && t0 < t1) {
        stack.emplace_back(r1, t1);
        stack.emplace_back(r0, t0);
    } else {
        if (in0) stack.emplace_back(r0, t0);
        if (in1) stack.emplace_back(r1, t1);
    }
    while (!stack.empty()) {
        const auto [node, t] = stack.back();
        stack.pop_back();
        // Checked again on popping because a closer hit may have been found since the node was
        // pushed. Nodes at exactly the best distance are still visited, which the tie rule in Test
        // relies on.
        if (t > limit()) continue;
        if (node->isleaf()) {
            query.process(static_cast<const btBroadphaseProxy*>(node->data));
            continue;
        }
        const btDbvtNode* a = node->childs[0];
        const btDbvtNode* b = node->childs[1];
        float ta = 0.0f, tb = 0.0f;
        // Children beyond the current best hit are not pushed at all.
        const bool ha = entry(a, limit(), ta), hb = entry(b, limit(), tb);
        if (ha && hb) {
            if (ta > tb) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            stack.emplace_back(b, tb);   // farther one waits
            stack.emplace_back(a, ta);
        } else if (ha) {
            stack.emplace_back(a, ta);
        } else if (hb) {
            stack.emplace_back(b, tb);
        }
    }
}

}  // namespace

// An upper bound on how far a ray from `origin` can travel before leaving the scene: the distance
// to the farthest corner of the broadphase box, plus 1 as margin. With a box spanning x 0..10 and
// flat in y and z, an origin at x = -5 on that line gives 15 + 1 = 16.
float PhysicsWorld::SceneExtent(const glm::vec3& origin) const {
    if (m->liveBodies == 0 && m->liveColliders == 0) return 0.0f;
    btVector3 lo, hi;
    m->broadphase->getBroadphaseAabb(lo, hi);
    glm::vec3 far(0.0f);
    for (int i = 0; i < 3; ++i) far[i] = std::max(std::fabs(origin[i] - lo[i]), std::fabs(origin[i] - hi[i]));
    return glm::length(far) + 1.0f;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int32_t layerMask,
                           RayHit& out) const {
    out.Reset();
    glm::vec3 dir;
    float length;
    if (!PrepareRay(*this, origin, direction, maxDistance, dir, length)) return false;
    RayQuery query(*m, origin, dir, length, layerMask, nullptr);
    Cast(*m, query, origin, dir, length);
    if (query.found) out = query.best;
    return query.found;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RayHit& out, float maxDistance,
                           int32_t layerMask) const {
    return Raycast(origin, direction, maxDistance, layerMask, out);
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              int32_t layerMask, std::vector<RayHit>& out) const {
    // Cleared before the ray is checked, so a refused ray leaves an empty list and not old hits.
    out.clear();
    glm::vec3 dir;
    float length;
    if (!PrepareRay(*this, origin, direction, maxDistance, dir, length)) return;
    RayQuery query(*m, origin, dir, length, layerMask, &out);
    Cast(*m, query, origin, dir, length);
    // Hits arrive in tree order. Sorting by distance and then by handle gives the same list
    // whatever shape the trees have.
    std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int32_t layerMask) const {
    std::vector<RayHit> out;
    RaycastAll(origin, direction, maxDistance, layerMask, out);
    return out;
}

}  // namespace eng
