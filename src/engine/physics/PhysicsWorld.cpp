// [SECTION] index
//   Pairing (broadphase filter, dispatcher)  - which collider pairs Bullet may test
//   World set-up and teardown
//   Lookups
//   Collider internals (shape, frames, link/unlink, pairs)
//   Body internals (mass, reinsertion, attachments)
//   Step (forces, Bullet step, contacts)
//   Public API: world, bodies, colliders, joints
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {
namespace {

// [SECTION] Pairing

/// Bullet's broadphase files kinematic bodies with the static objects and never pairs the two
/// groups, so a path-moved kinematic walker would never reach a static end zone. Its dispatcher
/// also skips pairs in which neither object is awake, which is always the case for a trigger carried
/// by a body against a static collider (both are moved by us, never woken by Bullet). Both places
/// defer to the world's own rule instead.
class PairingDispatcher final : public btCollisionDispatcher {
public:
    // Keeps just a reference, because the world that passes itself in is still being constructed
    // at this point; nothing may be asked of it until a pair actually turns up.
    PairingDispatcher(btCollisionConfiguration* configuration, const PhysicsWorld::Impl& world)
        : btCollisionDispatcher(configuration), mWorld(world) {}

    // Replaces the base class test completely, so the activation state of the two objects plays no
    // part. checkCollideWith is asked from both sides, so an exclusion held by either object is
    // enough to drop the pair.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // checkCollideWith carries the "no collision between jointed bodies" lists.
        return mWorld.ShouldPair(a, b) && a->checkCollideWith(b) && b->checkCollideWith(a);
    }

private:
    const PhysicsWorld::Impl& mWorld;
};

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl& world) : mWorld(world) {}

    // With this callback installed, Bullet's pair cache asks it instead of comparing collision
    // groups and masks. AdmitPair comes last because it counts refusals: a pair that the rule
    // rejects anyway must not show up as one refused for lack of room.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return mWorld.ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject)) &&
               mWorld.AdmitPair();
    }

private:
    const PhysicsWorld::Impl& mWorld;
};

// [SECTION] Small helpers

glm::quat NormalizedRotation(const glm::quat& q) {
    // A zero, NaN or overflowing quaternion has no usable direction and becomes the identity. The
    // limit 1e-12 applies to the squared length, so it corresponds to a length of 1e-6.
    const float len2 = glm::dot(q, q);
    if (!std::isfinite(len2) || len2 < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / std::sqrt(len2);
}

// One bad component discards the whole vector: (1, NaN, 3) gives the fallback and not (1, 0, 3).
glm::vec3 Finite(const glm::vec3& v, const glm::vec3& fallback = glm::vec3(0.0f)) {
    return (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) ? v : fallback;
}

// Poses pass through here before they are stored or given to Bullet, since one NaN in a transform
// would spread into bounds, contacts and velocities.
Pose SanePose(const Pose& p) { return Pose{Finite(p.position), NormalizedRotation(p.rotation)}; }

// NaN, infinite, zero and negative extents all end up as kMinExtent, so a shape never gets a flat
// or inverted side.
float ClampExtent(float v) { return (std::isfinite(v) && v > kMinExtent) ? v : kMinExtent; }

// A mirrored (negative) scale has the same size as a positive one; a non-finite scale counts as
// zero, which ClampExtent later raises to the minimum.
float Magnitude(float s) { return std::isfinite(s) ? std::fabs(s) : 0.0f; }

// A mask with 0 on frozen world axes and 1 on free ones. Multiplying a velocity or a velocity
// change by it removes the frozen part: with only Y frozen, (2, 5, 1) becomes (2, 0, 1).
glm::vec3 LinearFactor(uint32_t constraints) {
    return glm::vec3((constraints & kFreezePositionX) ? 0.0f : 1.0f, (constraints & kFreezePositionY) ? 0.0f : 1.0f,
                     (constraints & kFreezePositionZ) ? 0.0f : 1.0f);
}

// The same mask for rotation: the components are angular velocities about the world axes, not
// about the body's own.
glm::vec3 AngularFactor(uint32_t constraints) {
    return glm::vec3((constraints & kFreezeRotationX) ? 0.0f : 1.0f, (constraints & kFreezeRotationY) ? 0.0f : 1.0f,
                     (constraints & kFreezeRotationZ) ? 0.0f : 1.0f);
}

// Vectors shorter than about 1e-6, and non-finite ones (which Finite turns to zero first), have no
// direction, so the fallback is used; it is returned as it is and must already be a unit vector.
glm::vec3 UnitOr(const glm::vec3& v, const glm::vec3& fallback) {
    const glm::vec3 f = Finite(v);
    const float len = glm::length(f);
    return len > 1e-6f ? f / len : fallback;
}

/// Joint frame: origin at the pivot, x along the given axis (Bullet's twist/hinge axis convention).
btTransform AxisFrame(const glm::vec3& pivot, const glm::vec3& axis) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(Finite(pivot)));
    // The shortest turn from x to the axis also settles where the frame's y and z point, and a
    // cone-twist joint measures its two swing limits about those. For an axis of (0, 1, 0) the
    // turn is 90 degrees about z, so the frame's y points along -x.
    t.setRotation(shortestArcQuat(btVector3(1, 0, 0), ToBt(UnitOr(axis, glm::vec3(1, 0, 0)))));
    return t;
}

// Copies everything out of the stored pair, so an exit can still be reported, with its user data,
// after a collider has been destroyed. Trigger events leave point, normal and relative velocity at
// their defaults.
ContactEvent MakeEvent(const TouchingPair& p, bool enter) {
    ContactEvent e;
    if (p.trigger)
        e.type = enter ? ContactEventType::TriggerEnter : ContactEventType::TriggerExit;
    else
        e.type = enter ? ContactEventType::CollisionEnter : ContactEventType::CollisionExit;
    e.a = p.a;
    e.b = p.b;
    e.bodyA = p.bodyA;
    e.bodyB = p.bodyB;
    e.userA = p.userA;
    e.userB = p.userB;
    e.userTagA = p.userTagA;
    e.userTagB = p.userTagB;
    if (!p.trigger) {
        e.point = p.point;
        e.normal = p.normal;
        e.relativeVelocity = p.relativeVelocity;
    }
    return e;
}

// Reuses the slot freed last before growing the vector. Growing can move every record, so pointers
// and references into the vector must be fetched again after this call.
template <class Record>
uint32_t Allocate(std::vector<Record>& records, std::vector<uint32_t>& freeSlots) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = uint32_t(records.size());
        records.emplace_back();
    }
    records[slot].alive = true;
    return slot;
}

// Resetting the record destroys the Bullet objects it owns, so they must have been taken out of
// the world beforehand. The generation is read before the reset and written back increased, which
// makes all handles to the old occupant fail in Lookup.
template <class Record>
void Release(std::vector<Record>& records, std::vector<uint32_t>& freeSlots, uint32_t slot) {
    const uint32_t nextGeneration = records[slot].generation + 1;
    records[slot] = Record{};
    records[slot].generation = nextGeneration;
    freeSlots.push_back(slot);
}

template <class Record, class Handle>
Record* Lookup(std::vector<Record>& records, Handle id) {
    // Handles count from 1, so index 0 is the null handle and slot 4 is reached through index 5.
    if (id.index == 0 || id.index > records.size()) return nullptr;
    Record& r = records[id.index - 1];
    // The generation check tells a reused slot from its former occupant: a handle made at
    // generation 2 yields null once the slot has moved on to generation 3.
    return (r.alive && r.generation == id.generation) ? &r : nullptr;
}

}  // namespace

// [SECTION] World set-up and teardown

PhysicsWorld::Impl::Impl() {
    // Bullet's parts hold raw pointers to one another, so each is created after those it needs,
    // and the world last.
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<PairingDispatcher>(configuration.get(), *this);
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<PairFilter>(*this);
    // Must be in place before the first object is added, because pairs are filtered as soon as
    // bounds overlap and are then kept in the cache.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    // Gravity is applied per body by IntegrateForces, so Bullet's stays zero.
    world->setGravity(btVector3(0, 0, 0));
    // Static colliders refresh their bounds when moved; only bodies need it every step.
    world->setForceUpdateAllAabbs(false);
    // Twice Bullet's default: ragdoll chains landing at the 0.03 s step stretch half as much.
    world->getSolverInfo().m_numIterations = 20;
}

// Takes things apart in reverse order of dependence: joints refer to bodies, and removing bodies
// or objects needs the broadphase and dispatcher. Solid colliders on a body have no object of
// their own and leave the world with that body's compound.
PhysicsWorld::Impl::~Impl() {
    for (JointRecord& j : joints)
        if (j.alive) world->removeConstraint(j.constraint.get());
    for (BodyRecord& b : bodies)
        if (b.alive) world->removeRigidBody(b.rb.get());
    for (ColliderRecord& c : colliders)
        if (c.alive && c.object && c.linked) world->removeCollisionObject(c.object.get());
    // The world goes while its dispatcher, broadphase and solver still exist. The records follow
    // with joints first and colliders last, so that constraints do not outlive their bodies, nor
    // objects and compounds their shapes.
    world.reset();
    joints.clear();
    bodies.clear();
    colliders.clear();
}

PhysicsWorld::PhysicsWorld() : m(std::make_unique<Impl>()) {}
// Defined here because deleting the Impl requires its complete type.
PhysicsWorld::~PhysicsWorld() = default;

// [SECTION] Lookups

BodyRecord* PhysicsWorld::Impl::Body(BodyId id) { return Lookup(bodies, id); }
const BodyRecord* PhysicsWorld::Impl::Body(BodyId id) const {
    // The cast only lets the const overload share Lookup, which modifies nothing; the result
    // becomes const again on return.
    return Lookup(const_cast<std::vector<BodyRecord>&>(bodies), id);
}
ColliderRecord* PhysicsWorld::Impl::Collider(ColliderId id) { return Lookup(colliders, id); }
const ColliderRecord* PhysicsWorld::Impl::Collider(ColliderId id) const {
    return Lookup(const_cast<std::vector<ColliderRecord>&>(colliders), id);
}
JointRecord* PhysicsWorld::Impl::Joint(JointId id) { return Lookup(joints, id); }

// The first user index tells what kind of object it is and the second gives its slot. A body
// yields a body slot with compound set; a collider's own object yields the collider slot and, if
// it rides on a body, that body's slot too. Unmarked objects keep the defaults.
PhysicsWorld::Impl::Owner PhysicsWorld::Impl::OwnerOf(const btCollisionObject* object) const {
    Owner o;
    const int slot = object->getUserIndex2();
    if (object->getUserIndex() == kObjectBody) {
        o.body = slot;
        o.compound = true;
    } else if (object->getUserIndex() == kObjectCollider) {
        o.collider = slot;
        o.body = BodySlotOf(colliders[size_t(slot)]);
    }
    return o;
}

// The single pairing rule for both the broadphase and the dispatcher. Bullet can call it while an
// object is being added, so user indices, records and compound children must be up to date before
// anything is inserted. Layers are not considered here.
bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
    const Owner oa = OwnerOf(a), ob = OwnerOf(b);
    if (oa.body < 0 && ob.body < 0) return false;   // static against static
    // The case where neither has a body has already returned, so equal slots here really mean the
    // same body, for example its compound and a trigger it carries.
    if (oa.body == ob.body) return false;           // parts of one body
    // A body with no solid collider keeps an empty compound that must not collide.
    if (oa.compound && bodies[size_t(oa.body)].compound->getNumChildShapes() == 0) return false;
    if (ob.compound && bodies[size_t(ob.body)].compound->getNumChildShapes() == 0) return false;
    return true;
}

// [SECTION] Collider internals

void PhysicsWorld::Impl::BuildShape(uint32_t slot) {
    // Turns the description into a Bullet shape, with scale worked into the dimensions. It
    // replaces c.shape, so the collider must not be linked at that time: the compound or collision
    // object would be left with a dangling pointer.
    ColliderRecord& c = colliders[slot];
    const ColliderDesc& d = c.desc;
    const glm::vec3 s(Magnitude(d.scale.x), Magnitude(d.scale.y), Magnitude(d.scale.z));
    // The centre uses the signed scale while the sizes use its magnitude. With centre x 1, size x
    // 1 and scale x -2, the shape moves to x -2 and gets a half extent of 1.
    c.centerOffset = Finite(d.center * Finite(d.scale, glm::vec3(1.0f)));
    switch (d.shape) {
    case ColliderShape::Box: {
        c.halfExtents = glm::vec3(ClampExtent(0.5f * d.size.x * s.x), ClampExtent(0.5f * d.size.y * s.y),
                                  ClampExtent(0.5f * d.size.z * s.z));
        auto box = std::make_unique<btBoxShape>(ToBt(c.halfExtents));
        // Bullet keeps the margin inside the box; a thin box needs a thinner one.
        const float minHalf = std::min({c.halfExtents.x, c.halfExtents.y, c.halfExtents.z});
        // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the margin stays
        // at 0.04.
        box->setMargin(std::min(0.04f, 0.2f * minHalf));
        c.shape = std::move(box);
        break;
    }
    case ColliderShape::Sphere:
        // A sphere cannot be stretched, so the largest scale is used and the shape covers the
        // scaled extent on every axis: radius 0.5 at scale (1, 3, 2) becomes 1.5.
        c.radius = ClampExtent((std::isfinite(d.radius) ? d.radius : 0.0f) * std::max({s.x, s.y, s.z}));
        c.shape = std::make_unique<btSphereShape>(c.radius);
        break;
    case ColliderShape::Capsule: {
        c.axis = std::clamp(d.axis, 0, 2);
        // The two axes across the capsule; for axis 1 (y) they are 2 and 0. The larger of their
        // scales sets the radius, while the scale along the axis affects only the length.
        const int u = (c.axis + 1) % 3, v = (c.axis + 2) % 3;
        c.radius = ClampExtent((std::isfinite(d.radius) ? d.radius : 0.0f) * std::max(s[u], s[v]));
        const float total = (std::isfinite(d.height) ? d.height : 0.0f) * s[c.axis];
        // The described height includes both caps, whereas Bullet wants the distance between the
        // cap centres. Height 2 with radius 0.5 gives a half segment of 0.5 and a cylinder of 1; a
        // height below twice the radius gives 0, in effect a sphere.
        c.halfSegment = std::max(0.0f, 0.5f * total - c.radius);
        const float cylinder = 2.0f * c.halfSegment;
        if (c.axis == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(c.radius, cylinder);
        else if (c.axis == 1)
            c.shape = std::make_unique<btCapsuleShape>(c.radius, cylinder);
        else
            c.shape = std::make_unique<btCapsuleShapeZ>(c.radius, cylinder);
        break;
    }
    }
    // ColliderOf reads this slot back to find out which collider a compound's child belongs to.
    c.shape->setUserIndex(int(slot));
}

// The parent is the body for an attached collider and the world for a static one. The offset is
// applied on the right, so the pose's rotation also turns the shape's centre around the collider's
// origin.
btTransform PhysicsWorld::Impl::ShapeFrameInParent(const ColliderRecord& c) const {
    btTransform offset;
    offset.setIdentity();
    offset.setOrigin(ToBt(c.centerOffset));
    return ToBt(c.desc.pose) * offset;
}

btTransform PhysicsWorld::Impl::ShapeWorldFrame(const ColliderRecord& c) const {
    const int body = BodySlotOf(c);
    if (body < 0) return ShapeFrameInParent(c);
    return bodies[size_t(body)].rb->getWorldTransform() * ShapeFrameInParent(c);
}

// Caches the shape's frame with its parent frame taken as the world, so the values hold for
// colliders without a body and must be refreshed whenever their pose or centre changes.
void PhysicsWorld::Impl::UpdateStaticFrame(ColliderRecord& c) {
    const btTransform t = ShapeFrameInParent(c);
    c.worldCenter = ToGlm(t.getOrigin());
    c.worldRotation = NormalizedRotation(ToGlm(t.getRotation()));
}

// Brings a collider into the simulation in one of two ways: solid colliders on a body become
// children of its compound, while static colliders and all triggers get a collision object of
// their own. Disabled or already linked colliders are left alone, so repeated calls do no harm.
void PhysicsWorld::Impl::Link(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.desc.enabled || c.linked) return;
    if (!c.shape) BuildShape(slot);
    const int body = BodySlotOf(c);
    // Contact response is a property of a whole collision object, so a trigger inside the compound
    // would be as solid as the rest; it therefore travels beside the body as a separate object.
    if (body >= 0 && !c.desc.trigger) {
        bodies[size_t(body)].compound->addChildShape(ShapeFrameInParent(c), c.shape.get());
        c.linked = true;
        // The compound's bounds have changed, and with them the inertia. Reinsert follows because
        // a body whose compound was empty until now had its pairs refused.
        ApplyMassProperties(uint32_t(body));
        Reinsert(uint32_t(body));
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    // Indices, flags and transform are set before the object is added, since adding it can run the
    // pairing rule on it at once.
    c.object->setUserIndex(kObjectCollider);
    c.object->setUserIndex2(int(slot));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setWorldTransform(ShapeWorldFrame(c));
    // Not "active": the world refreshes its bounds only when it moves (SetColliderWorldPose or the
    // body it rides on), not on every step.
    c.object->setActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(c.object.get());
    c.linked = true;
    // A trigger on a body is left out here: its frame follows the body through SyncAttachments,
    // and it does not count towards the rebuild of the tree for static colliders.
    if (body < 0) {
        UpdateStaticFrame(c);
        ++insertsSinceOptimize;
    }
}

// Undoes Link, with the presence of c.object showing which of its two ways was taken. The shape is
// kept for a later Link. The body is looked up in the description, so callers must unlink before
// they change or clear desc.body.
void PhysicsWorld::Impl::Unlink(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    if (!c.linked) return;
    c.linked = false;
    if (c.object) {
        // The world holds a raw pointer, so the object is removed before it is destroyed.
        world->removeCollisionObject(c.object.get());
        c.object.reset();
        return;
    }
    const int body = BodySlotOf(c);
    bodies[size_t(body)].compound->removeChildShape(c.shape.get());
    ApplyMassProperties(uint32_t(body));
    Reinsert(uint32_t(body));
}

// Only takes note of the handle; the exits are produced by the next Step. It has to run before the
// slot is released, while the handle still carries the generation stored in the touching pairs.
void PhysicsWorld::Impl::EndPairs(uint32_t slot) { ended.push_back(ColliderHandle(slot)); }

void PhysicsWorld::Impl::FlushEndedPairs() {
    if (ended.empty()) return;
    // Sorted for the binary search below. A collider noted several times between two steps does no
    // harm.
    std::sort(ended.begin(), ended.end());
    auto isEnded = [&](ColliderId id) { return std::binary_search(ended.begin(), ended.end(), id); };
    // The predicate runs once per pair, so each ended pair queues one exit. The remaining pairs
    // keep their order, which the merge in CollectContacts depends on.
    auto it = std::remove_if(touching.begin(), touching.end(), [&](const TouchingPair& p) {
        if (!isEnded(p.a) && !isEnded(p.b)) return false;
        pendingEvents.push_back(MakeEvent(p, false));
        return true;
    });
    touching.erase(it, touching.end());
    ended.clear();
}

// Caps the number of cached pairs, and so the memory and time that a heap of overlapping objects
// can take. The count of refusals is gathered until TakeRefusedPairs collects it.
bool PhysicsWorld::Impl::AdmitPair() const {
    if (broadphase->getOverlappingPairCache()->getNumOverlappingPairs() < int(kMaxOverlappingPairs)) return true;
    ++refusedPairs;
    return false;
}

// The old shape may be destroyed only after Unlink, because the compound or object points to it. A
// collider that was not linked gets its new shape but stays out of the world.
void PhysicsWorld::Impl::Rebuild(uint32_t slot) {
    const bool wasLinked = colliders[slot].linked;
    Unlink(slot);
    colliders[slot].shape.reset();
    BuildShape(slot);
    if (wasLinked) Link(slot);
}

// Moves a collider without unlinking it, so its cached pairs survive and no exit and re-entry are
// reported. The static frame is refreshed before the linked test so that it is right for disabled
// colliders too.
void PhysicsWorld::Impl::Repose(uint32_t slot) {
    ColliderRecord& c = colliders[slot];
    const int body = BodySlotOf(c);
    if (body < 0) UpdateStaticFrame(c);
    if (!c.linked) return;
    if (c.object) {
        c.object->setWorldTransform(ShapeWorldFrame(c));
        world->updateSingleAabb(c.object.get());
        return;
    }
    BodyRecord& b = bodies[size_t(body)];
    // The compound is searched by shape pointer because removing children can change their
    // indices, so none is stored.
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        if (b.compound->getChildShape(i) == c.shape.get()) {
            b.compound->updateChildTransform(i, ShapeFrameInParent(c), true);
            break;
        }
    }
    // Moving a child can change the compound's bounding box, from which the inertia is computed.
    ApplyMassProperties(uint32_t(body));
    world->updateSingleAabb(b.rb.get());
}

// [SECTION] Body internals

void PhysicsWorld::Impl::ApplyMassProperties(uint32_t slot) {
    BodyRecord& b = bodies[slot];
    btRigidBody& rb = *b.rb;
    // Zero mass means zero inverse mass to Bullet, so neither contacts nor joints can push the
    // body. The chosen mass stays in the record and takes effect again when the body turns
    // dynamic.
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // Inertia of the compound's bounding box (the centre of mass stays at the body's origin);
        // without solid colliders, that of a 1 m sphere.
        btVector3 inertia(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
        // Bullet reads an inertia of exactly zero as no rotation about that axis, so a tiny
        // positive floor keeps it free; freezing is left to the angular factor.
        for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], btScalar(1e-9f));
        rb.setMassProps(b.mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // The factors also make Bullet's solver respect frozen axes when it resolves contacts and
    // joints, which the masks in IntegrateForces alone could not do.
    rb.setLinearFactor(ToBt(LinearFactor(b.constraints)));
    rb.setAngularFactor(ToBt(AngularFactor(b.constraints)));
    rb.updateInertiaTensor();
}

void PhysicsWorld::Impl::Reinsert(uint32_t slot) {
    // Re-adding drops the body's cached pairs and lets the pairing rule look at it afresh: after a
    // change of its colliders, or of kinematic to dynamic (Bullet files those in separate lists).
    btRigidBody* rb = bodies[slot].rb.get();
    world->removeRigidBody(rb);
    world->addRigidBody(rb);
    world->updateSingleAabb(rb);
}

// Solid colliders move with the compound, but triggers have objects of their own that Bullet does
// not move along. It must therefore run after every change of the body's pose, as Step and
// SetBodyPose do.
void PhysicsWorld::Impl::SyncAttachments(uint32_t slot) {
    BodyRecord& b = bodies[slot];
    for (uint32_t cs : b.colliders) {
        ColliderRecord& c = colliders[cs];
        if (c.linked && c.object) {
            c.object->setWorldTransform(ShapeWorldFrame(c));
            world->updateSingleAabb(c.object.get());
        }
    }
    world->updateSingleAabb(b.rb.get());
}

// The constraint leaves the world while both bodies still exist, because Bullet also removes its
// references from them. Taking the slot off both bodies' lists is what lets the loop in
// DestroyBody come to an end.
void PhysicsWorld::Impl::DestroyJointSlot(uint32_t slot) {
    JointRecord& j = joints[slot];
    world->removeConstraint(j.constraint.get());
    for (uint32_t bs : {j.bodyA, j.bodyB}) {
        auto& list = bodies[bs].joints;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    }
    Release(joints, freeJoints, slot);
    --liveJoints;
}

void PhysicsWorld::Impl::OptimizeBroadphaseIfNeeded() const {
    // Incremental insertion leaves a city's tree deep; a rebuild after a batch of new statics keeps
    // ray casts logarithmic.
    if (insertsSinceOptimize < 64) return;
    broadphase->optimize();
    insertsSinceOptimize = 0;
}

// [SECTION] Step

void PhysicsWorld::Impl::IntegrateForces(float dt) {
    // Turns the collected forces into velocities before Bullet moves the bodies, so a force
    // already affects the position in the same step. Gravity and drag are handled here as well.
    for (BodyRecord& b : bodies) {
        if (!b.alive) continue;
        btRigidBody& rb = *b.rb;
        if (!b.kinematic) {
            const glm::vec3 lf = LinearFactor(b.constraints), af = AngularFactor(b.constraints);
            // The inverse inertia in world space depends on the current rotation, so it is
            // refreshed before torque is converted.
            rb.updateInertiaTensor();
            glm::vec3 accel = b.force / b.mass + b.acceleration;
            if (b.useGravity) accel += gravity;
            glm::vec3 v = ToGlm(rb.getLinearVelocity()) + accel * dt * lf;
            // Dividing instead of subtracting keeps drag stable at any strength: with drag 5 and
            // dt 0.02 the speed is divided by 1.1, and even a huge drag brings it towards zero
            // without reversing it.
            v /= 1.0f + b.drag * dt;
            const glm::vec3 angAccel = ToGlm(rb.getInvInertiaTensorWorld() * ToBt(b.torque)) + b.angularAcceleration;
            glm::vec3 w = ToGlm(rb.getAngularVelocity()) + angAccel * dt * af;
            w /= 1.0f + b.angularDrag * dt;
            rb.setLinearVelocity(ToBt(v));
            rb.setAngularVelocity(ToBt(w));
        }
        // Forces last for one step. Kinematic bodies are cleared too, so nothing added before a
        // switch to kinematic is left to act when the body becomes dynamic again.
        b.force = b.acceleration = b.torque = b.angularAcceleration = glm::vec3(0.0f);
    }
}

// Maps one side of a contact to a collider slot, or -1 if it cannot be told. A collider's own
// object answers directly; for a body the contact's child index selects the compound's child.
int PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const Owner o = OwnerOf(object);
    if (o.collider >= 0) return o.collider;
    if (!o.compound) return -1;
    const btCompoundShape& compound = *bodies[size_t(o.body)].compound;
    const int n = compound.getNumChildShapes();
    // A missing child index is harmless with a single child, as there is just one candidate; with
    // none or several the contact cannot be assigned.
    if (childIndex < 0 || childIndex >= n) {
        if (n != 1) return -1;
        childIndex = 0;
    }
    return compound.getChildShape(childIndex)->getUserIndex();
}

glm::vec3 PhysicsWorld::Impl::PointVelocity(const Owner& owner, const btVector3& point) const {
    if (owner.body < 0) return glm::vec3(0.0f);
    const btRigidBody& rb = *bodies[size_t(owner.body)].rb;
    // Adds the part due to rotation, the angular velocity crossed with the offset from the centre
    // of mass. A point 2 m from the axis of a body turning at 3 rad/s has 6 m/s on top of the
    // body's own motion.
    return ToGlm(rb.getVelocityInLocalPoint(point - rb.getCenterOfMassPosition()));
}

// Reduces Bullet's contact points to one entry per collider pair, then compares them with the
// pairs of the previous step to obtain enter and exit events.
void PhysicsWorld::Impl::CollectContacts() {
    std::vector<TouchingPair> now;
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* mf = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        for (int k = 0; k < mf->getNumContacts(); ++k) {
            const btManifoldPoint& pt = mf->getContactPoint(k);
            // Bullet keeps points that are near but not yet touching. The distance is negative
            // when the shapes overlap, and anything beyond kTouchSlop does not count as touch.
            if (pt.getDistance() > kTouchSlop) continue;
            const int c0 = ColliderOf(o0, pt.m_index0), c1 = ColliderOf(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            const ColliderId id0 = ColliderHandle(uint32_t(c0)), id1 = ColliderHandle(uint32_t(c1));
            // The smaller handle becomes a, whatever order Bullet used. Without this fixed order
            // the same pair could get another key in the next step and be reported as an exit and
            // an entry.
            const bool swap = id1 < id0;
            const ColliderRecord& ca = colliders[size_t(swap ? c1 : c0)];
            const ColliderRecord& cb = colliders[size_t(swap ? c0 : c1)];
            TouchingPair p;
            p.a = swap ? id1 : id0;
            p.b = swap ? id0 : id1;
            p.bodyA = ca.desc.body;
            p.bodyB = cb.desc.body;
            p.userA = ca.desc.user;
            p.userB = cb.desc.user;
            p.userTagA = ca.desc.userTag;
            p.userTagB = cb.desc.userTag;
            p.trigger = ca.desc.trigger || cb.desc.trigger;
            // This is the signed distance, so a smaller value means deeper: -0.03 lies deeper than
            // -0.01.
            p.depth = pt.getDistance();
            const btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            p.point = ToGlm(at);
            // Bullet's normal points from object 1 towards object 0; ours from b towards a.
            p.normal = ToGlm(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            // Read after the step, so these are the velocities once Bullet has resolved the
            // contacts. The difference is turned to match the order of the handles and is a's
            // velocity relative to b.
            const glm::vec3 v0 = PointVelocity(OwnerOf(o0), at), v1 = PointVelocity(OwnerOf(o1), at);
            p.relativeVelocity = swap ? v1 - v0 : v0 - v1;
            now.push_back(p);
        }
    }
    // One entry per pair, the deepest point.
    std::sort(now.begin(), now.end(), [](const TouchingPair& x, const TouchingPair& y) {
        // Sorting by key puts the points of a pair next to each other, the deepest first, and that
        // first one is what std::unique keeps. The merge below needs the order by key as well.
        if (!x.SameKey(y)) return x.KeyLess(y);
        return x.depth < y.depth;
    });
    now.erase(std::unique(now.begin(), now.end(), [](const TouchingPair& x, const TouchingPair& y) {
                  return x.SameKey(y);
              }),
              now.end());

    std::vector<TouchingPair> before = std::move(touching);
    touching.clear();
    size_t i = 0, j = 0;
    // Walks both sorted lists together. With P and Q touching before and Q and R now, P gets an
    // exit, Q carries on silently and R gets an entry.
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i].KeyLess(now[j]))) {
            pendingEvents.push_back(MakeEvent(before[i++], false));
        } else if (i == before.size() || now[j].KeyLess(before[i])) {
            pendingEvents.push_back(MakeEvent(now[j], true));
            touching.push_back(now[j++]);
        } else {
            // A continuing pair takes over the new contact data, so a later exit reports the point
            // and user data from the last step in which the two touched.
            touching.push_back(now[j++]);
            ++i;
        }
    }
}

// [SECTION] Public API: world

void PhysicsWorld::SetGravity(const glm::vec3& gravity) { m->gravity = Finite(gravity); }
glm::vec3 PhysicsWorld::Gravity() const { return m->gravity; }
// The reference stays valid as long as the world does, but the next Step replaces the contents.
const std::vector<ContactEvent>& PhysicsWorld::Events() const { return m->events; }
float PhysicsWorld::LastStepLength() const { return m->lastStep; }

// The order matters: exits left over from changes between steps come first, then forces, Bullet's
// step, the attached triggers and finally the contacts. A zero, negative or non-finite dt skips
// the simulation and keeps the last step length, yet still delivers those exits.
const std::vector<ContactEvent>& PhysicsWorld::Step(float dt) {
    m->FlushEndedPairs();
    if (std::isfinite(dt) && dt > 0.0f) {
        m->lastStep = dt;
        m->OptimizeBroadphaseIfNeeded();
        m->IntegrateForces(dt);
        // One step of exactly dt: no substeps, no interpolation, Bullet keeps no clock of its own.
        m->world->stepSimulation(dt, 0, dt);
        // Bullet has just moved the bodies; their triggers follow here and so stand in the right
        // place for the next collision pass.
        for (uint32_t s = 0; s < m->bodies.size(); ++s)
            if (m->bodies[s].alive) m->SyncAttachments(s);
        m->CollectContacts();
    }
    m->events = std::move(m->pendingEvents);
    m->pendingEvents.clear();
    // Exits raised between steps were queued first, so an exit precedes a re-entry of the same pair.
    std::stable_sort(m->events.begin(), m->events.end(), [](const ContactEvent& x, const ContactEvent& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    return m->events;
}

size_t PhysicsWorld::BodyCount() const { return m->liveBodies; }
// Counts pairs whose bounds overlap, which need not touch; TouchingPairCount gives those with
// actual contact.
size_t PhysicsWorld::OverlappingPairCount() const {
    return size_t(m->broadphase->getOverlappingPairCache()->getNumOverlappingPairs());
}
size_t PhysicsWorld::TouchingPairCount() const { return m->touching.size(); }
// Returns the refusals since the previous call and starts again from zero, so two readers would
// take counts away from each other.
size_t PhysicsWorld::TakeRefusedPairs() { return std::exchange(m->refusedPairs, 0); }
size_t PhysicsWorld::ColliderCount() const { return m->liveColliders; }
size_t PhysicsWorld::JointCount() const { return m->liveJoints; }

// [SECTION] Public API: bodies

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    // Allocate can move the records, so the reference is taken after it.
    const uint32_t slot = Allocate(m->bodies, m->freeBodies);
    ++m->liveBodies;
    BodyRecord& b = m->bodies[slot];
    // The mass is a divisor in IntegrateForces and AddForce, so zero, negative and non-finite
    // values are raised to kMinMass.
    b.mass = (std::isfinite(desc.mass) && desc.mass > kMinMass) ? desc.mass : kMinMass;
    b.drag = std::isfinite(desc.drag) ? std::max(0.0f, desc.drag) : 0.0f;
    b.angularDrag = std::isfinite(desc.angularDrag) ? std::max(0.0f, desc.angularDrag) : 0.0f;
    b.useGravity = desc.useGravity;
    b.kinematic = desc.kinematic;
    b.constraints = desc.constraints & kFreezeAll;
    b.user = desc.user;
    b.userTag = desc.userTag;
    // Starts without children; Link adds the solid colliders later. Until then the pairing rule
    // keeps the body itself from colliding, although its triggers can already touch things.
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    // No motion state is given, so poses are read and written on the rigid body itself. The
    // inertia is a placeholder that ApplyMassProperties replaces below.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = ToBt(SanePose(desc.pose));
    // Damping stays off in Bullet because IntegrateForces applies drag; with both, bodies would be
    // slowed twice.
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(kObjectBody);
    b.rb->setUserIndex2(int(slot));
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(btVector3(0, 0, 0));
    // Bodies never fall asleep, so velocities set directly take effect without waking them. For
    // kinematic bodies it also matters that Bullet derives a velocity only while they are not
    // sleeping.
    b.rb->setActivationState(DISABLE_DEACTIVATION);
    m->ApplyMassProperties(slot);
    if (!b.kinematic) {
        b.rb->setLinearVelocity(ToBt(Finite(desc.velocity) * LinearFactor(b.constraints)));
        b.rb->setAngularVelocity(ToBt(Finite(desc.angularVelocity) * AngularFactor(b.constraints)));
    }
    m->world->addRigidBody(b.rb.get());
    return m->BodyHandle(slot);
}

// Joints go first, as they need both bodies, then the colliders are released, and only then does
// the body leave the world. Stale handles are ignored.
void PhysicsWorld::DestroyBody(BodyId id) {
    BodyRecord* b = m->Body(id);
    if (!b) return;
    const uint32_t slot = id.index - 1;
    while (!b->joints.empty()) m->DestroyJointSlot(b->joints.back());
    // Colliders outlive their body as static colliders where they are now.
    const std::vector<uint32_t> attached = b->colliders;
    // DetachCollider removes entries from the body's own list, hence the loop over a copy.
    for (uint32_t cs : attached) DetachCollider(m->ColliderHandle(cs));
    m->world->removeRigidBody(m->bodies[slot].rb.get());
    Release(m->bodies, m->freeBodies, slot);
    --m->liveBodies;
}

bool PhysicsWorld::IsValid(BodyId id) const { return m->Body(id) != nullptr; }

// On a kinematic body the new mass is merely remembered, since ApplyMassProperties keeps giving
// Bullet zero until the body turns dynamic.
void PhysicsWorld::SetMass(BodyId id, float mass) {
    if (BodyRecord* b = m->Body(id)) {
        b->mass = (std::isfinite(mass) && mass > kMinMass) ? mass : kMinMass;
        m->ApplyMassProperties(id.index - 1);
    }
}
float PhysicsWorld::Mass(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetDrag(BodyId id, float drag) {
    if (BodyRecord* b = m->Body(id)) b->drag = std::isfinite(drag) ? std::max(0.0f, drag) : 0.0f;
}
float PhysicsWorld::Drag(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? b->drag : 0.0f;
}

void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
    if (BodyRecord* b = m->Body(id))
        b->angularDrag = std::isfinite(angularDrag) ? std::max(0.0f, angularDrag) : 0.0f;
}
float PhysicsWorld::AngularDrag(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? b->angularDrag : 0.0f;
}

// Has no effect on kinematic bodies, whose velocity Bullet derives from their change of pose. The
// part along frozen axes is dropped.
void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& velocity) {
    BodyRecord* b = m->Body(id);
    if (!b || b->kinematic) return;
    b->rb->setLinearVelocity(ToBt(Finite(velocity) * LinearFactor(b->constraints)));
}
glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? ToGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& angularVelocity) {
    BodyRecord* b = m->Body(id);
    if (!b || b->kinematic) return;
    b->rb->setAngularVelocity(ToBt(Finite(angularVelocity) * AngularFactor(b->constraints)));
}
glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? ToGlm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
    if (BodyRecord* b = m->Body(id)) b->useGravity = useGravity;
}
bool PhysicsWorld::UsesGravity(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b && b->useGravity;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    BodyRecord* b = m->Body(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    btRigidBody& rb = *b->rb;
    // No velocity spike from the pose the body had before it became kinematic.
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    // A body that turns dynamic keeps whatever velocity it has at that moment; one that turns
    // kinematic stops.
    if (kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Mass and flags must be changed before the body is reinserted, because Bullet sorts it into
    // its lists by those flags.
    m->ApplyMassProperties(id.index - 1);
    m->Reinsert(id.index - 1);
}
bool PhysicsWorld::IsKinematic(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b && b->kinematic;
}

void PhysicsWorld::SetConstraints(BodyId id, uint32_t constraints) {
    BodyRecord* b = m->Body(id);
    if (!b) return;
    b->constraints = constraints & kFreezeAll;
    m->ApplyMassProperties(id.index - 1);
    // Motion along an axis that has just been frozen ends at once instead of running on with the
    // old velocity.
    if (!b->kinematic) {
        btRigidBody& rb = *b->rb;
        rb.setLinearVelocity(ToBt(ToGlm(rb.getLinearVelocity()) * LinearFactor(b->constraints)));
        rb.setAngularVelocity(ToBt(ToGlm(rb.getAngularVelocity()) * AngularFactor(b->constraints)));
    }
}
uint32_t PhysicsWorld::Constraints(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? b->constraints : kConstraintNone;
}

// Force and Acceleration are summed up until the next Step and act over its length; Impulse and
// VelocityChange alter the velocity immediately. An impulse of 6 on a mass of 2 adds 3 m/s, while
// a velocity change of 6 adds 6 whatever the mass.
void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    BodyRecord* b = m->Body(id);
    if (!b || b->kinematic) return;
    const glm::vec3 f = Finite(force);
    btRigidBody& rb = *b->rb;
    const glm::vec3 lf = LinearFactor(b->constraints);
    switch (mode) {
    case ForceMode::Force: b->force += f; break;
    case ForceMode::Acceleration: b->acceleration += f; break;
    case ForceMode::Impulse: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f / b->mass * lf)); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f * lf)); break;
    }
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
    BodyRecord* b = m->Body(id);
    if (!b || b->kinematic) return;
    const glm::vec3 t = Finite(torque);
    btRigidBody& rb = *b->rb;
    const glm::vec3 af = AngularFactor(b->constraints);
    switch (mode) {
    case ForceMode::Force: b->torque += t; break;
    case ForceMode::Acceleration: b->angularAcceleration += t; break;
    case ForceMode::Impulse:
        // The rotation may have changed since the tensor was last computed, and the impulse has to
        // be divided by the inertia in the present orientation.
        rb.updateInertiaTensor();
        rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(ToGlm(rb.getInvInertiaTensorWorld() * ToBt(t)) * af));
        break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(t * af)); break;
    }
}

// Sets the pose without changing the stored velocities. The teleport flag matters for kinematic
// bodies only.
void PhysicsWorld::SetBodyPose(BodyId id, const Pose& pose, bool teleport) {
    BodyRecord* b = m->Body(id);
    if (!b) return;
    const btTransform t = ToBt(SanePose(pose));
    btRigidBody& rb = *b->rb;
    if (b->kinematic) {
        // Bullet derives the kinematic velocity from the interpolation pose to this one.
        rb.setWorldTransform(t);
        // With both poses equal, the next step derives a velocity of zero, so a teleported
        // platform does not fling away what stands on it.
        if (teleport) rb.setInterpolationWorldTransform(t);
    } else {
        rb.setCenterOfMassTransform(t);
        rb.updateInertiaTensor();
    }
    // Triggers carried by the body would otherwise stay at the old place until the end of the next
    // step.
    m->SyncAttachments(id.index - 1);
}

Pose PhysicsWorld::BodyPose(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? ToPose(b->rb->getWorldTransform()) : Pose{};
}

void PhysicsWorld::SetBodyUser(BodyId id, void* user, uint64_t userTag) {
    if (BodyRecord* b = m->Body(id)) {
        b->user = user;
        b->userTag = userTag;
    }
}
void* PhysicsWorld::BodyUser(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? b->user : nullptr;
}
uint64_t PhysicsWorld::BodyUserTag(BodyId id) const {
    const BodyRecord* b = m->Body(id);
    return b ? b->userTag : 0;
}

// Lists disabled colliders and triggers too, in the order in which they were attached.
std::vector<ColliderId> PhysicsWorld::BodyColliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodyRecord* b = m->Body(id))
        for (uint32_t cs : b->colliders) out.push_back(m->ColliderHandle(cs));
    return out;
}

// [SECTION] Public API: colliders

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    // A null or stale body handle is not an error: the collider becomes static and its pose is
    // then taken as a world pose.
    const bool attach = m->Body(desc.body) != nullptr;
    const uint32_t slot = Allocate(m->colliders, m->freeColliders);
    ++m->liveColliders;
    ColliderRecord& c = m->colliders[slot];
    c.desc = desc;
    c.desc.pose = SanePose(desc.pose);
    c.desc.layer = std::clamp(desc.layer, 0, 31);
    if (!attach) c.desc.body = BodyId{};
    // Entered in the body's list even if disabled, so that destroying the body later also detaches
    // this collider.
    if (attach) m->bodies[desc.body.index - 1].colliders.push_back(slot);
    // The shape is built even for a disabled collider; Link then decides whether it enters the
    // world.
    m->BuildShape(slot);
    m->UpdateStaticFrame(m->colliders[slot]);
    m->Link(slot);
    return m->ColliderHandle(slot);
}

// Each step needs what the next one destroys: EndPairs the current handle, Unlink the body
// reference, and the list the slot. Release comes last and invalidates the handle.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    const uint32_t slot = id.index - 1;
    m->EndPairs(slot);
    m->Unlink(slot);
    const int body = m->BodySlotOf(m->colliders[slot]);
    if (body >= 0) {
        auto& list = m->bodies[size_t(body)].colliders;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    }
    Release(m->colliders, m->freeColliders, slot);
    --m->liveColliders;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return m->Collider(id) != nullptr; }

// Disabling keeps the shape, the pose and the tie to the body, so enabling simply links the
// collider again; its contacts end with exits in the next Step.
void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
    ColliderRecord* c = m->Collider(id);
    if (!c || c->desc.enabled == enabled) return;
    const uint32_t slot = id.index - 1;
    c->desc.enabled = enabled;
    if (enabled) {
        m->Link(slot);
    } else {
        m->EndPairs(slot);
        m->Unlink(slot);
    }
}
bool PhysicsWorld::IsColliderEnabled(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c && c->desc.enabled;
}

void PhysicsWorld::SetColliderTrigger(ColliderId id, bool trigger) {
    ColliderRecord* c = m->Collider(id);
    if (!c || c->desc.trigger == trigger) return;
    const uint32_t slot = id.index - 1;
    // Its pairs change kind (collision <-> trigger): end them, the next step starts them anew.
    m->EndPairs(slot);
    m->Unlink(slot);
    // Changed between Unlink and Link because Link uses this flag to choose between compound child
    // and separate object.
    m->colliders[slot].desc.trigger = trigger;
    m->Link(slot);
}
bool PhysicsWorld::IsColliderTrigger(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c && c->desc.trigger;
}

// Just stores the number; nothing is linked again, as the pairing rule does not depend on layers.
void PhysicsWorld::SetColliderLayer(ColliderId id, int layer) {
    if (ColliderRecord* c = m->Collider(id)) c->desc.layer = std::clamp(layer, 0, 31);
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc.layer : 0;
}

// For an attached collider the pose is converted into the body's frame, since desc.pose is
// relative to the parent. With an unrotated body at x 10, a world x of 12 is stored as 2.
void PhysicsWorld::SetColliderWorldPose(ColliderId id, const Pose& pose) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    Pose local = SanePose(pose);
    const int body = m->BodySlotOf(*c);
    if (body >= 0) local = ToPose(m->bodies[size_t(body)].rb->getWorldTransform().inverse() * ToBt(local));
    c->desc.pose = local;
    m->Repose(id.index - 1);
}
// Gives the collider's own origin, without the offset of the shape's centre.
Pose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    if (!c) return Pose{};
    const int body = m->BodySlotOf(*c);
    if (body < 0) return c->desc.pose;
    return ToPose(m->bodies[size_t(body)].rb->getWorldTransform() * ToBt(c->desc.pose));
}

void PhysicsWorld::SetColliderLocalPose(ColliderId id, const Pose& pose) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    c->desc.pose = SanePose(pose);
    m->Repose(id.index - 1);
}
Pose PhysicsWorld::ColliderLocalPose(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc.pose : Pose{};
}

void PhysicsWorld::SetColliderScale(ColliderId id, const glm::vec3& scale) {
    ColliderRecord* c = m->Collider(id);
    if (!c || c->desc.scale == scale) return;
    c->desc.scale = scale;
    // EndPairs is not called, so a pair that still touches after the change carries on without an
    // exit and entry. Repose also refreshes the static frame when the collider is disabled, a case
    // in which Rebuild does not link it.
    m->Rebuild(id.index - 1);
    m->Repose(id.index - 1);
}
glm::vec3 PhysicsWorld::ColliderScale(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc.scale : glm::vec3(1.0f);
}

// Fields belonging to other shapes keep their values, and the existing scale is applied to the new
// size.
void PhysicsWorld::SetColliderBox(ColliderId id, const glm::vec3& center, const glm::vec3& size) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    c->desc.shape = ColliderShape::Box;
    c->desc.center = center;
    c->desc.size = size;
    m->Rebuild(id.index - 1);
    m->Repose(id.index - 1);
}

void PhysicsWorld::SetColliderSphere(ColliderId id, const glm::vec3& center, float radius) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    c->desc.shape = ColliderShape::Sphere;
    c->desc.center = center;
    c->desc.radius = radius;
    m->Rebuild(id.index - 1);
    m->Repose(id.index - 1);
}

// Height runs from end to end including both caps, before scaling. An axis outside 0 to 2 is
// stored as given and clamped when the shape is built.
void PhysicsWorld::SetColliderCapsule(ColliderId id, const glm::vec3& center, float radius, float height, int axis) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    c->desc.shape = ColliderShape::Capsule;
    c->desc.center = center;
    c->desc.radius = radius;
    c->desc.height = height;
    c->desc.axis = axis;
    m->Rebuild(id.index - 1);
    m->Repose(id.index - 1);
}

ColliderDesc PhysicsWorld::ColliderDescription(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc : ColliderDesc{};
}

// The local pose replaces the old one, so the collider may jump in the world. Without a valid body
// the call becomes a detach, which keeps the world pose and ignores localPose.
void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, const Pose& localPose) {
    ColliderRecord* c = m->Collider(id);
    if (!c) return;
    if (!m->Body(body)) {
        DetachCollider(id);
        return;
    }
    const uint32_t slot = id.index - 1;
    m->EndPairs(slot);
    // Must come before the body is changed, as Unlink would otherwise look for the shape in the
    // new body's compound.
    m->Unlink(slot);
    const int old = m->BodySlotOf(m->colliders[slot]);
    if (old >= 0) {
        auto& list = m->bodies[size_t(old)].colliders;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    }
    ColliderRecord& rec = m->colliders[slot];
    rec.desc.body = body;
    rec.desc.pose = SanePose(localPose);
    m->bodies[body.index - 1].colliders.push_back(slot);
    m->Link(slot);
}

void PhysicsWorld::DetachCollider(ColliderId id) {
    ColliderRecord* c = m->Collider(id);
    if (!c || !c->desc.body) return;
    const uint32_t slot = id.index - 1;
    // Taken while the collider still belongs to the body, because it depends on the body's
    // transform; as the new pose it leaves the collider standing where it was.
    const Pose world = ColliderWorldPose(id);
    m->EndPairs(slot);
    m->Unlink(slot);
    ColliderRecord& rec = m->colliders[slot];
    auto& list = m->bodies[rec.desc.body.index - 1].colliders;
    list.erase(std::remove(list.begin(), list.end(), slot), list.end());
    rec.desc.body = BodyId{};
    rec.desc.pose = world;
    // Link refreshes this frame too, but returns early for a disabled collider, so it is done here
    // for both.
    m->UpdateStaticFrame(rec);
    m->Link(slot);
}

BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc.body : BodyId{};
}

// Events copy these values when contacts are collected, so an exit reports those from the last
// step in which the pair touched, even if they have changed since.
void PhysicsWorld::SetColliderUser(ColliderId id, void* user, uint64_t userTag) {
    if (ColliderRecord* c = m->Collider(id)) {
        c->desc.user = user;
        c->desc.userTag = userTag;
    }
}
void* PhysicsWorld::ColliderUser(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc.user : nullptr;
}
uint64_t PhysicsWorld::ColliderUserTag(ColliderId id) const {
    const ColliderRecord* c = m->Collider(id);
    return c ? c->desc.userTag : 0;
}

// [SECTION] Public API: joints

namespace {

/// Share of a joint's position error corrected per step (Bullet's default 0.2 lets a limb chain
/// hitting the ground at 0.03 s steps pull apart by over 10 cm).
constexpr float kJointErp = 0.8f;

// Expects two valid, different bodies, which the callers have checked, and takes ownership of the
// constraint.
JointId AddJoint(PhysicsWorld::Impl& w, BodyId a, BodyId b, std::unique_ptr<btTypedConstraint> constraint,
                 bool collideConnected) {
    const uint32_t slot = Allocate(w.joints, w.freeJoints);
    ++w.liveJoints;
    JointRecord& j = w.joints[slot];
    j.constraint = std::move(constraint);
    j.bodyA = a.index - 1;
    j.bodyB = b.index - 1;
    // Bullet's argument asks whether to disable collisions, hence the negation. The resulting
    // exclusion takes effect through checkCollideWith in the dispatcher.
    w.world->addConstraint(j.constraint.get(), !collideConnected);
    // Both bodies list the joint so that destroying either one removes it as well.
    w.bodies[j.bodyA].joints.push_back(slot);
    w.bodies[j.bodyB].joints.push_back(slot);
    return w.JointHandle(slot);
}

}  // namespace

// Pivots and axes are given in each body's own frame. Returns a null handle if a body is missing
// or both are the same.
JointId PhysicsWorld::CreateHinge(const HingeDesc& desc) {
    BodyRecord* a = m->Body(desc.bodyA);
    BodyRecord* b = m->Body(desc.bodyB);
    if (!a || !b || a == b) return JointId{};
    auto hinge = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, ToBt(Finite(desc.pivotA)),
                                                     ToBt(Finite(desc.pivotB)),
                                                     ToBt(UnitOr(desc.axisA, glm::vec3(1, 0, 0))),
                                                     ToBt(UnitOr(desc.axisB, glm::vec3(1, 0, 0))), false);
    hinge->setParam(BT_CONSTRAINT_ERP, kJointErp);
    // The limits are put in order because Bullet takes a lower limit above the upper one as no
    // limit at all: 1 and -0.5 become the range -0.5 to 1. A non-finite limit leaves the hinge
    // free.
    if (desc.useLimits && std::isfinite(desc.lowerLimit) && std::isfinite(desc.upperLimit))
        hinge->setLimit(std::min(desc.lowerLimit, desc.upperLimit), std::max(desc.lowerLimit, desc.upperLimit));
    return AddJoint(*m, desc.bodyA, desc.bodyB, std::move(hinge), desc.collideConnected);
}

JointId PhysicsWorld::CreateConeTwist(const ConeTwistDesc& desc) {
    BodyRecord* a = m->Body(desc.bodyA);
    BodyRecord* b = m->Body(desc.bodyB);
    if (!a || !b || a == b) return JointId{};
    auto cone = std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, AxisFrame(desc.pivotA, desc.twistAxisA),
                                                        AxisFrame(desc.pivotB, desc.twistAxisB));
    // Negative and non-finite spans become zero, so a bad value gives the tightest limit and not
    // an unlimited one.
    auto span = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    for (int axis = 0; axis < 3; ++axis) cone->setParam(BT_CONSTRAINT_ERP, kJointErp, axis);   // the ball part
    cone->setLimit(span(desc.swingSpan1), span(desc.swingSpan2), span(desc.twistSpan));
    return AddJoint(*m, desc.bodyA, desc.bodyB, std::move(cone), desc.collideConnected);
}

// A joint that has already gone with one of its bodies leaves a stale handle, and the call then
// does nothing.
void PhysicsWorld::DestroyJoint(JointId id) {
    if (m->Joint(id)) m->DestroyJointSlot(id.index - 1);
}

bool PhysicsWorld::IsValid(JointId id) const {
    return Lookup(const_cast<std::vector<JointRecord>&>(m->joints), id) != nullptr;
}

}  // namespace eng
