#pragma once
// The engine system that runs the simulation: it owns the PhysicsWorld, keeps it in step with the
// scene's Rigidbody, Collider and Joint components, and delivers collision and trigger callbacks.
//
// One fixed step (FixedStep, after every FixedUpdate):
//   1. sync: settings of bodies and colliders, body attachments, layers, joints, and the poses of
//      everything the Transform drives (static colliders, kinematic bodies, teleported dynamic
//      bodies; only those whose Transform changed since the last sync);
//   2. one world step of the engine's current fixed step length;
//   3. dynamic bodies (and kinematic ones moved with MovePosition) write their pose to their
//      Transform, parents before children;
//   4. callbacks, in the world's event order (pairs by collider handle; a pair's first collider's
//      side first): OnCollisionEnter/Exit or OnTriggerEnter/Exit go to every component of the
//      collider's object and of its body's object (each object once; disabled components too, so
//      a handler may switch itself on), with the other collider. Receivers on objects that are
//      inactive or destroyed (even during this delivery) are skipped; an event whose other
//      collider no longer exists is dropped (destroying an object ends its contacts silently,
//      switching it off sends the exits to the other side).
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace eng {

class Collider;
class Joint;
class Rigidbody;

class PhysicsSystem final : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The most recently created system still alive, or null.
    static PhysicsSystem* Current();

    PhysicsWorld& world() { return mWorld; }
    const PhysicsWorld& world() const { return mWorld; }

    void FixedStep(float dt) override;
    void SceneLoaded(Scene& scene) override;

    /// Brings the world up to date with the scene (see above, step 1).
    void Sync();

    size_t BodyComponentCount() const { return mBodies.size(); }
    size_t ColliderComponentCount() const { return mColliders.size(); }
    size_t JointComponentCount() const { return mJoints.size(); }

    // Registration, used by the components when they become active and enabled and when they stop.
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Joint* j);
    void Remove(Joint* j);

    /// Packs an engine handle into a world user tag and back.
    static uint64_t Tag(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }
    static Handle Untag(uint64_t tag) { return Handle{uint32_t(tag >> 32), uint32_t(tag & 0xffffffffu)}; }

private:
    PhysicsWorld mWorld;
    PhysicsSystem* mPrevious = nullptr;
    std::vector<Rigidbody*> mBodies;      // registration order
    std::vector<Collider*> mColliders;
    std::vector<Joint*> mJoints;
    bool mStructureDirty = true;
    uint64_t mSyncedEpoch = 0;
    uint64_t mSeenGeneration = 0;   // transforms changed since this generation are read at a sync
    Vector3 mAppliedGravity{0.0f, -9.81f, 0.0f};
    // Bodies removed since the last delivery: exit events may still name them.
    struct GoneBody {
        BodyId body;
        Handle rigidbody;
    };
    std::vector<GoneBody> mGoneBodies;
    std::vector<GoneBody> mDeliveringGone;   // those removed before the step being delivered
    std::vector<Rigidbody*> mWriteOrder;  // scratch
    bool mWarnedPairBudget = false;       // once per scene

    void LinkCollider(Collider& c);
    void SyncCollider(Collider& c, bool structural, bool moved);
    void SyncBodyPose(Rigidbody& rb);
    void SyncJoint(Joint& j);
    void WriteBack();
    void Deliver(const std::vector<ContactEvent>& events);
    Rigidbody* BodyComponent(BodyId body) const;
    Vector3 ImpactVelocity(const Rigidbody* rb) const;
};

}  // namespace eng
