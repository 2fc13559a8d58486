/*
 * Answers game code's ray casts by syncing the current PhysicsSystem, casting in its world and
 * translating the hits back to components. The world knows components only by user tags, which
 * Convert resolves to objects. With no current system, queries report a miss or an empty list.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace eng {
namespace {

/// The components behind a world hit. A collider made directly in the world (no component) still
/// blocks the ray; its hit simply names no collider.
RaycastHit Convert(const RayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // The cast yields null when the tag does not resolve to a Collider, so callers must check the
    // pointer even on a hit.
    out.collider = dynamic_cast<Collider*>(Object::Resolve(PhysicsSystem::Untag(h.colliderUserTag)));
    if (h.body) out.rigidbody = dynamic_cast<Rigidbody*>(Object::Resolve(PhysicsSystem::Untag(h.bodyUserTag)));
    // The body's object takes precedence, so a hit on a child collider of a compound reports the
    // object that moves.
    if (out.rigidbody) out.transform = &out.rigidbody->transform();
    else if (out.collider) out.transform = &out.collider->transform();
    return out;
}

// Returns null when there is no system; otherwise the scene's changes are in the world before the
// caller casts.
PhysicsSystem* SyncedSystem() {
    PhysicsSystem* sys = PhysicsSystem::Current();
    if (sys) sys->Sync();
    return sys;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask) {
    // Reset first, so both early returns leave a clean miss rather than the caller's previous hit.
    hit.Reset();
    PhysicsSystem* sys = SyncedSystem();
    if (!sys) return false;
    RayHit h;
    if (!sys->world().Raycast(origin, direction, maxDistance, layerMask, h)) return false;
    hit = Convert(h);
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask) {
    std::vector<RaycastHit> out;
    PhysicsSystem* sys = SyncedSystem();
    if (!sys) return out;
    const std::vector<RayHit> scratch = sys->world().RaycastAll(origin, direction, maxDistance, layerMask);
    out.reserve(scratch.size());
    for (const RayHit& h : scratch) out.push_back(Convert(h));
    return out;
}

void Physics::SyncTransforms() { SyncedSystem(); }

// Does not sync, unlike the queries above.
PhysicsWorld* Physics::World() {
    PhysicsSystem* sys = PhysicsSystem::Current();
    return sys ? &sys->world() : nullptr;
}

}  // namespace eng
