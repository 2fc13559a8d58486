/*
 * Mirrors the scene's physics components into a PhysicsWorld and carries the results back. Adding
 * a Rigidbody or Collider creates its world object at once, while a joint waits for the next Sync,
 * which compares the scene with the values last applied and sends the differences. FixedStep then
 * fixes the order: Sync, note velocities, step the world, WriteBack to the Transforms, Deliver
 * callbacks. The applied and seen values stored on the components link these stages: WriteBack
 * updates them so that the simulation's own moves do not return as teleports. Handles packed into
 * user tags lead from world events back to components, which handlers may destroy during delivery.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Transform.h"

namespace eng {
namespace {

// Head of a chain linked through mPrevious: a new system puts itself in front, and its destructor
// hands the place back.
PhysicsSystem* gCurrent = nullptr;

Pose WorldPoseOf(const Transform& t) { return Pose{t.position(), t.rotation()}; }

/// `child` expressed in the frame of `parent`.
Pose Relative(const Pose& parent, const Pose& child) {
    // The conjugate equals the inverse only for a unit quaternion, so parent.rotation must be
    // normalized. Example: with a parent at (1,0,0) turned +90 degrees about y and a child at
    // (1,0,-2), the offset (0,0,-2) becomes (2,0,0) in the parent's frame.
    const Quaternion inv = glm::conjugate(parent.rotation);
    return Pose{inv * (child.position - parent.position), glm::normalize(inv * child.rotation)};
}

/// Poses recomputed from unchanged Transforms come out the same; this only absorbs the rounding
/// of relative poses under a moving body.
bool Near(const Pose& a, const Pose& b) {
    constexpr float kEps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        if (std::abs(a.position[i] - b.position[i]) > kEps) return false;
    // Compared component by component, so q and -q count as different although they are the same
    // rotation; that costs one redundant pose update.
    for (int i = 0; i < 4; ++i)
        if (std::abs(a.rotation[i] - b.rotation[i]) > kEps) return false;
    return true;
}

// Number of ancestors: 0 for a root object, 2 for a grandchild. WriteBack sorts by it.
int Depth(const GameObject& g) {
    int d = 0;
    for (const GameObject* p = g.parent(); p; p = p->parent()) ++d;
    return d;
}

// Removes the first match and keeps the order of the rest; a pointer that is not in the list is
// ignored.
template <class T>
void EraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

// Gives null when the handle no longer resolves to a Collider, which is how Deliver notices
// colliders destroyed since the event was recorded.
Collider* ColliderFromTag(uint64_t tag) {
    return dynamic_cast<Collider*>(Object::Resolve(PhysicsSystem::Untag(tag)));
}

// Compares just the fields the current shape uses, so a new radius on a box causes no rebuild.
// Equality is exact because both sides are stored settings, not computed poses.
bool SameShape(const ColliderDesc& a, const ColliderDesc& b) {
    if (a.shape != b.shape || a.center != b.center) return false;
    switch (a.shape) {
    case ColliderShape::Box: return a.size == b.size;
    case ColliderShape::Sphere: return a.radius == b.radius;
    case ColliderShape::Capsule: return a.radius == b.radius && a.height == b.height && a.axis == b.axis;
    }
    return true;
}

/// A Rigidbody counts for its colliders and joints only while its body is in the world.
Rigidbody* Registered(Rigidbody* rb, BodyId& id) {
    id = rb ? rb->bodyId() : BodyId{};
    return id ? rb : nullptr;
}

}  // namespace

PhysicsSystem::PhysicsSystem() {
    mPrevious = gCurrent;
    gCurrent = this;
    // Physics::gravity is global, so creating a system resets it for everyone. A later change to
    // it is picked up by the comparison at the start of Sync.
    Physics::gravity = Vector3{0.0f, -9.81f, 0.0f};
    mAppliedGravity = Physics::gravity;
    mWorld.SetGravity(mAppliedGravity);
}

PhysicsSystem::~PhysicsSystem() {
    // Components outliving the system forget it; the world and its objects go with it.
    for (Rigidbody* rb : mBodies) {
        // With mSystem null, a later Remove returns at its first check, and the component can be
        // added to another system.
        rb->mSystem = nullptr;
        rb->mBody = {};
    }
    for (Collider* c : mColliders) {
        c->mSystem = nullptr;
        c->mCollider = {};
        c->mBody = {};
        c->mAttached = nullptr;
    }
    for (Joint* j : mJoints) {
        j->mSystem = nullptr;
        j->mJoint = {};
    }
    if (gCurrent == this) gCurrent = mPrevious;
}

PhysicsSystem* PhysicsSystem::Current() { return gCurrent; }

// [SECTION] Registration

void PhysicsSystem::Add(Rigidbody* rb) {
    // A component belongs to at most one system; adding it a second time does nothing.
    if (!rb || rb->mSystem) return;
    const Transform& t = rb->transform();
    BodyDesc d;
    d.pose = WorldPoseOf(t);
    d.mass = rb->mass;
    d.drag = rb->drag;
    d.angularDrag = rb->angularDrag;
    d.useGravity = rb->useGravity;
    d.kinematic = rb->isKinematic;
    d.constraints = uint32_t(rb->constraints);
    d.userTag = Tag(rb->GetHandle());
    rb->mBody = mWorld.CreateBody(d);
    rb->mSystem = this;
    // From here to mSeenRotation the component records what the world was just given, so the next
    // sync starts from matching values; SyncBodyPose, for one, sees no move.
    rb->mAppliedMass = d.mass;
    rb->mAppliedDrag = d.drag;
    rb->mAppliedAngularDrag = d.angularDrag;
    rb->mAppliedGravity = d.useGravity;
    rb->mAppliedKinematic = d.kinematic;
    rb->mAppliedConstraints = rb->constraints;
    rb->mSeenPosition = d.pose.position;
    rb->mSeenRotation = d.pose.rotation;
    rb->mMovedBySimulation = false;
    mBodies.push_back(rb);
    // Colliders and joints registered earlier may belong to this body. The flag makes the next
    // Sync look at their attachments again, so the order in which components register does not
    // matter.
    mStructureDirty = true;
}

void PhysicsSystem::Remove(Rigidbody* rb) {
    if (!rb || rb->mSystem != this) return;
    // Must come before mBody is cleared below: exit events of later steps still carry this body
    // handle, and BodyComponent finds the component through this entry.
    mGoneBodies.push_back(GoneBody{rb->mBody, rb->GetHandle()});
    mWorld.DestroyBody(rb->mBody);   // its colliders stay, static, until the next sync re-attaches them
    // Drops the pointer but leaves the collider's mBody set; SyncCollider recognises that
    // combination as an attachment that has to be resolved again.
    for (Collider* c : mColliders)
        if (c->mAttached == rb) c->mAttached = nullptr;
    EraseOne(mBodies, rb);
    rb->mSystem = nullptr;
    rb->mBody = {};
    mStructureDirty = true;
}

void PhysicsSystem::Add(Collider* c) {
    if (!c || c->mSystem) return;
    c->mSystem = this;
    mColliders.push_back(c);
    // The collider finds its own body here, so unlike a new Rigidbody it needs no structural sync
    // of the others.
    LinkCollider(*c);
}

void PhysicsSystem::Remove(Collider* c) {
    if (!c || c->mSystem != this) return;
    mWorld.DestroyCollider(c->mCollider);
    EraseOne(mColliders, c);
    c->mSystem = nullptr;
    c->mCollider = {};
    c->mBody = {};
    c->mAttached = nullptr;
}

void PhysicsSystem::Add(Joint* j) {
    if (!j || j->mSystem) return;
    j->mSystem = this;
    // The constraint itself is made in SyncJoint, because the connected body may not be registered
    // yet.
    j->mTried = false;
    mJoints.push_back(j);
    mStructureDirty = true;
}

void PhysicsSystem::Remove(Joint* j) {
    if (!j || j->mSystem != this) return;
    if (j->mJoint) mWorld.DestroyJoint(j->mJoint);
    EraseOne(mJoints, j);
    j->mSystem = nullptr;
    j->mJoint = {};
    j->mTried = false;
}

// [SECTION] Sync

namespace {

/// Pose of a collider's object relative to its body (identity on the body's own object).
Pose PoseInBody(const Rigidbody& rb, const Collider& c) {
    // The exact identity, rather than a computed relative pose, keeps rounding out of the most
    // direct case.
    if (&rb.gameObject() == &c.gameObject()) return Pose{};
    return Relative(WorldPoseOf(rb.transform()), WorldPoseOf(c.transform()));
}

}  // namespace

// Creates the world collider, attached if a registered Rigidbody is found and static otherwise.
// The pose follows that choice: relative to the body when attached, in world space when static.
// The description is kept in mApplied as the baseline for SyncCollider.
void PhysicsSystem::LinkCollider(Collider& c) {
    const GameObject& go = c.gameObject();
    const Transform& t = c.transform();
    BodyId body;
    Rigidbody* rb = Registered(c.attachedRigidbody(), body);
    ColliderDesc d = c.ShapeDesc();
    d.layer = go.layer();
    d.trigger = c.isTrigger;
    d.scale = t.lossyScale();
    d.userTag = Tag(c.GetHandle());
    d.body = body;
    d.pose = rb ? PoseInBody(*rb, c) : WorldPoseOf(t);
    c.mCollider = mWorld.CreateCollider(d);
    c.mBody = body;
    c.mAttached = rb;
    c.mApplied = d;
    c.mAppliedPose = d.pose;
    c.mAppliedScale = d.scale;
    c.mParentSeen = go.parent();
}

void PhysicsSystem::SyncBodyPose(Rigidbody& rb) {
    const Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    // Exact comparison works because WriteBack stores the values it reads back from the Transform.
    // A difference therefore means that something other than the simulation moved the object.
    if (p == rb.mSeenPosition && q == rb.mSeenRotation) return;
    rb.mSeenPosition = p;
    rb.mSeenRotation = q;
    // Kinematic: the step moves it there (and it pushes with that velocity); dynamic: teleport.
    mWorld.SetBodyPose(rb.mBody, Pose{p, q});
}

// Runs in three stages: attachment, then settings, then scale and pose. The settings are compared
// on every call, since a changed radius or layer does not show up as a Transform change; the
// Transform is read when it changed or the attachment did.
void PhysicsSystem::SyncCollider(Collider& c, bool structural, bool moved) {
    const GameObject& go = c.gameObject();
    bool forcePose = false;
    if (structural || go.parent() != c.mParentSeen || (c.mBody && !c.mAttached)) {
        c.mParentSeen = go.parent();
        BodyId body;
        Rigidbody* rb = Registered(c.attachedRigidbody(), body);
        // Both are compared because a Rigidbody that was removed and added again is the same
        // component with a new body handle.
        if (body != c.mBody || rb != c.mAttached) {
            if (rb) {
                const Pose p = PoseInBody(*rb, c);
                mWorld.AttachCollider(c.mCollider, body, p);
                c.mAppliedPose = p;
            } else {
                const Pose p = WorldPoseOf(c.transform());
                mWorld.DetachCollider(c.mCollider);
                mWorld.SetColliderWorldPose(c.mCollider, p);
                c.mAppliedPose = p;
            }
            c.mBody = body;
            c.mAttached = rb;
            // The pose was applied just now, so what this adds is the scale check below, even when
            // the Transform itself is unchanged.
            forcePose = true;
        }
    }

    ColliderDesc& applied = c.mApplied;
    const ColliderDesc want = c.ShapeDesc();
    if (!SameShape(want, applied)) {
        switch (want.shape) {
        case ColliderShape::Box: mWorld.SetColliderBox(c.mCollider, want.center, want.size); break;
        case ColliderShape::Sphere: mWorld.SetColliderSphere(c.mCollider, want.center, want.radius); break;
        case ColliderShape::Capsule:
            mWorld.SetColliderCapsule(c.mCollider, want.center, want.radius, want.height, want.axis);
            break;
        }
        // Copies the fields this shape ignores as well, so the record matches the component as a
        // whole after a change.
        applied.shape = want.shape;
        applied.center = want.center;
        applied.size = want.size;
        applied.radius = want.radius;
        applied.height = want.height;
        applied.axis = want.axis;
    }
    if (go.layer() != applied.layer) mWorld.SetColliderLayer(c.mCollider, applied.layer = go.layer());
    if (c.isTrigger != applied.trigger) mWorld.SetColliderTrigger(c.mCollider, applied.trigger = c.isTrigger);

    if (!moved && !forcePose) return;
    const Transform& t = c.transform();
    const Vector3 scale = t.lossyScale();
    // Stands before the Near test, which would otherwise return early and lose a scale change made
    // without a move.
    if (scale != c.mAppliedScale) mWorld.SetColliderScale(c.mCollider, c.mAppliedScale = scale);
    const Pose p = c.mAttached ? PoseInBody(*c.mAttached, c) : WorldPoseOf(t);
    // Usual exit for a collider riding on a simulated body. If the body falls from y = 10 to 9 and
    // its child collider from 9.5 to 8.5, the relative pose stays (0,-0.5,0) and the world is not
    // called.
    if (Near(p, c.mAppliedPose)) return;
    if (c.mAttached) mWorld.SetColliderLocalPose(c.mCollider, p);
    else mWorld.SetColliderWorldPose(c.mCollider, p);
    c.mAppliedPose = p;
}

// Builds the joint, or rebuilds it when either body handle differs from the pair it was last tried
// with. A re-created body has a new handle, so its joints follow it without further bookkeeping.
void PhysicsSystem::SyncJoint(Joint& j) {
    BodyId self, other;
    Rigidbody* rbSelf = Registered(j.gameObject().GetComponent<Rigidbody>(), self);
    Rigidbody* rbOther = Registered(j.connectedBody.Get(), other);
    // mTried separates a new joint from one already tried without bodies, whose stored handles are
    // empty too. A failed attempt is thus not repeated until one of the handles changes.
    if (j.mTried && self == j.mMadeWithSelf && other == j.mMadeWithOther) return;
    if (j.mJoint) mWorld.DestroyJoint(j.mJoint);
    j.mJoint = {};
    j.mTried = true;
    j.mMadeWithSelf = self;
    j.mMadeWithOther = other;
    // A joint needs two different registered bodies; without a connected one nothing is created.
    if (!rbSelf || !rbOther || self == other) return;

    // The connected side is where the anchor and axis are now, so the joint rests in this pose.
    const Pose a = mWorld.BodyPose(self);
    const Pose b = mWorld.BodyPose(other);
    // The anchor is in the object's local units while a body has no scale, so the scale is
    // multiplied in here. Example without rotation: self at (0,2,0) with scale 2 and anchor
    // (0,-0.5,0) gives pivotSelf (0,-1,0) and a world anchor at (0,1,0); for a connected body at
    // the origin pivotOther is (0,1,0).
    const Vector3 pivotSelf = j.anchor * rbSelf->transform().lossyScale();
    const Vector3 worldAnchor = a.position + a.rotation * pivotSelf;
    const float len = glm::length(j.axis);
    // Normalizes the axis, so (0,0,4) becomes (0,0,1). A zero, tiny or non-finite axis falls back
    // to x instead of dividing by a useless length.
    const Vector3 axisSelf = (std::isfinite(len) && len > 1e-6f) ? j.axis / len : Vector3{1, 0, 0};
    const Quaternion invB = glm::conjugate(b.rotation);
    const Vector3 pivotOther = invB * (worldAnchor - b.position);
    const Vector3 axisOther = glm::normalize(invB * (a.rotation * axisSelf));
    j.mJoint = j.Create(mWorld, self, other, pivotSelf, pivotOther, axisSelf, axisOther);
}

void PhysicsSystem::Sync() {
    if (Physics::gravity != mAppliedGravity) mWorld.SetGravity(mAppliedGravity = Physics::gravity);
    // Read and cleared before the work starts, so a flag raised after this point is kept for the
    // next sync.
    const bool structural = mStructureDirty;
    mStructureDirty = false;
    const uint64_t epoch = Transform::Epoch();
    // Only the transforms changed since the last sync that saw a move are read again; a pose read
    // from an unchanged transform would come out the same and change nothing.
    const bool moved = structural || epoch != mSyncedEpoch;
    const auto changed = [&](const Component& c) { return structural || c.transform().ChangedSince(mSeenGeneration); };
    // Bodies go first, then colliders, then joints: SyncJoint takes body poses from the world, so
    // teleports have to be applied before it runs.
    for (Rigidbody* rb : mBodies) {
        rb->ApplySettings();
        if (moved && changed(*rb)) SyncBodyPose(*rb);
    }
    for (Collider* c : mColliders) SyncCollider(*c, structural, moved && changed(*c));
    for (Joint* j : mJoints) SyncJoint(*j);
    // Syncing reads Transforms and never writes them.
    mSyncedEpoch = epoch;
    // Left alone when nothing moved. WriteBack can mark its own writes as synced, and those
    // Transforms must still count as changed when a later sync looks.
    if (moved) mSeenGeneration = Transform::NextChangeGeneration();
}

// [SECTION] Step

void PhysicsSystem::FixedStep(float dt) {
    Sync();
    mDeliveringGone.clear();
    // Separates bodies removed before this step from those that handlers remove during Deliver;
    // the latter collect in the emptied mGoneBodies and stay known for the next step's exit
    // events.
    mDeliveringGone.swap(mGoneBodies);
    // Taken after Sync, so newly applied settings count, and before the step, whose solver changes
    // the velocities. ImpactVelocity reads it.
    for (Rigidbody* rb : mBodies) rb->mVelocityBeforeStep = mWorld.Velocity(rb->mBody);
    const std::vector<ContactEvent>& events = mWorld.Step(dt);
    // The count is taken on each step, even after the warning was given; only the message is
    // limited by mWarnedPairBudget.
    if (const size_t refused = mWorld.TakeRefusedPairs(); refused > 0 && !mWarnedPairBudget) {
        mWarnedPairBudget = true;
        Debug::LogWarning("Physics: more than " + std::to_string(PhysicsWorld::kMaxOverlappingPairs) +
                          " pairs of objects overlap at once; further overlaps are left out until those "
                          "objects move (are many bodies stacked in one place?)");
    }
    // Comes before Deliver so that handlers see the Transforms as they are after the step.
    WriteBack();
    Deliver(events);
    mDeliveringGone.clear();
}

void PhysicsSystem::SceneLoaded(Scene&) { mWarnedPairBudget = false; }

void PhysicsSystem::WriteBack() {
    mWriteOrder.clear();
    // Leaves out kinematic bodies that were not moved by the simulation: their Transform is the
    // source of the pose, not its destination.
    for (Rigidbody* rb : mBodies)
        if (!rb->mAppliedKinematic || rb->mMovedBySimulation) mWriteOrder.push_back(rb);
    if (mWriteOrder.empty()) return;
    // Must be tested before the writes below change the epoch. If another change was still
    // waiting, the epoch is not marked as synced at the end, and the next Sync sees that change.
    const bool synced = Transform::Epoch() == mSyncedEpoch;
    // Parents first: writing a parent's pose moves its children's Transforms.
    std::vector<std::pair<int, Rigidbody*>> order;
    order.reserve(mWriteOrder.size());
    for (Rigidbody* rb : mWriteOrder) order.emplace_back(Depth(rb->gameObject()), rb);
    // The stable sort keeps registration order among bodies of equal depth, so the write order is
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, rb] : order) {
        const Pose p = mWorld.BodyPose(rb->mBody);
        rb->transform().SetPositionAndRotation(p.position, p.rotation);
    }
    // Reads the poses back instead of storing p, since a world pose recomputed through the parents
    // can differ from it by rounding, and SyncBodyPose compares exactly.
    for (auto& [depth, rb] : order) {
        const Transform& t = rb->transform();
        rb->mSeenPosition = t.position();
        rb->mSeenRotation = t.rotation();
        rb->mMovedBySimulation = false;
    }
    // The colliders of these bodies moved with them; nothing else needs a resync for this. They
    // stay newer than mSeenGeneration, so the next sync that sees another move checks them too.
    if (synced) mSyncedEpoch = Transform::Epoch();
}

Vector3 PhysicsSystem::ImpactVelocity(const Rigidbody* rb) const {
    // A dynamic body as it came into the step (the solver has already stopped it by now); a
    // kinematic one with the velocity of this step's move.
    if (!rb) return Vector3{0.0f};
    return rb->mAppliedKinematic ? mWorld.Velocity(rb->mBody) : rb->mVelocityBeforeStep;
}

// Finds the component of a body named in an event: through the user tag while the body exists,
// otherwise through the lists of removed bodies. Null means a static collider or a Rigidbody that
// no longer exists.
Rigidbody* PhysicsSystem::BodyComponent(BodyId body) const {
    if (!body) return nullptr;
    if (mWorld.IsValid(body)) return dynamic_cast<Rigidbody*>(Object::Resolve(Untag(mWorld.BodyUserTag(body))));
    for (const auto* list : {&mDeliveringGone, &mGoneBodies})
        for (const GoneBody& g : *list)
            if (g.body == body) return dynamic_cast<Rigidbody*>(Object::Resolve(g.rigidbody));
    return nullptr;
}

void PhysicsSystem::Deliver(const std::vector<ContactEvent>& events) {
    // `events` is the world's own list, unchanged until the next step, so handlers may create and
    // destroy anything meanwhile.
    for (const ContactEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            const bool isA = side == 0;
            // Looked up again for each side, because handlers called for the first side may have
            // destroyed either collider.
            Collider* self = ColliderFromTag(isA ? e.userTagA : e.userTagB);
            Collider* other = ColliderFromTag(isA ? e.userTagB : e.userTagA);
            if (!self || !other) continue;
            Rigidbody* selfBody = BodyComponent(isA ? e.bodyA : e.bodyB);
            Rigidbody* otherBody = BodyComponent(isA ? e.bodyB : e.bodyA);
            const bool trigger = e.type == ContactEventType::TriggerEnter || e.type == ContactEventType::TriggerExit;
            const bool enter = e.type == ContactEventType::TriggerEnter || e.type == ContactEventType::CollisionEnter;

            Collision collision;
            if (!trigger) {
                collision.collider = other;
                collision.rigidbody = otherBody;
                collision.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
                collision.transform = &collision.gameObject->transform();
                // Velocity of the other object as seen from self: falling at (0,-5,0) onto a
                // static floor gives (0,5,0).
                collision.relativeVelocity = ImpactVelocity(otherBody) - ImpactVelocity(selfBody);
                // The event's normal points from b towards a; negating it for side b makes it
                // point from the other collider towards self on both sides.
                collision.contacts.push_back(ContactPoint{e.point, isA ? e.normal : -e.normal, self, other});
            }

            const Ref<Collider> otherRef(other);
            Ref<GameObject> receivers[2] = {Ref<GameObject>(&self->gameObject()), Ref<GameObject>()};
            // The body's object is added only if it differs from the collider's, otherwise its
            // components would be called twice.
            if (selfBody && &selfBody->gameObject() != &self->gameObject()) receivers[1] = &selfBody->gameObject();
            std::vector<Handle> components;
            for (const Ref<GameObject>& receiver : receivers) {
                GameObject* g = receiver.Get();
                if (!g) continue;
                components.clear();
                // Handles are copied first because a handler may add or remove components while
                // the list is being walked. A component added meanwhile does not receive this
                // event.
                for (const auto& comp : g->components()) components.push_back(comp->GetHandle());
                for (Handle h : components) {
                    g = receiver.Get();
                    // Checked again before each call, since the previous handler may have
                    // destroyed or switched off the receiver. That ends the receiver's turn,
                    // whereas a single missing component is just skipped.
                    if (!g || g->IsDestroyPending() || !g->activeInHierarchy()) break;
                    Collider* o = otherRef.Get();
                    if (!o) break;
                    auto* comp = dynamic_cast<Component*>(Object::Resolve(h));
                    if (!comp || comp->IsDestroyPending()) continue;
                    if (trigger) {
                        if (enter) comp->OnTriggerEnter(*o);
                        else comp->OnTriggerExit(*o);
                    } else {
                        if (enter) comp->OnCollisionEnter(collision);
                        else comp->OnCollisionExit(collision);
                    }
                }
            }
        }
    }
}

}  // namespace eng
