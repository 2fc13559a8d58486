/*
 * Bridges one component to a body in the physics world: field values and motion calls go in, pose
 * and velocity come out. Calls that change motion push changed settings first, then act through
 * World(), which yields null until the system and a body handle are both present. Without a body,
 * pose calls fall back to the Transform, velocities read as zero, and forces are dropped.
 * Teleports write the Transform and the body together, while kinematic moves go to the body alone.
 */
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

namespace eng {

ENG_REGISTER(Rigidbody);

Rigidbody::~Rigidbody() { Release(); }

void Rigidbody::Describe(Schema& s) {
    s.Field("mass", mass, InRange(0.0, kMaxFileMass));
    s.Field("drag", drag, InRange(0.0, kMaxFileDrag));
    s.Field("angularDrag", angularDrag, InRange(0.0, kMaxFileDrag));
    s.Field("useGravity", useGravity);
    s.Field("isKinematic", isKinematic);
    s.Field("constraints", constraints);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->Add(this);
}

void Rigidbody::OnDisable() { Release(); }

// Reached from both OnDisable and the destructor, so it must tolerate a component that is not
// registered.
void Rigidbody::Release() {
    if (mSystem) mSystem->Remove(this);
}

PhysicsWorld* Rigidbody::World() const { return mSystem && mBody ? &mSystem->world() : nullptr; }

// Compares each field with the value last pushed; the assignment inside each argument records the
// new one. Returning early without a body leaves those records untouched, so a change made
// meanwhile still shows as a difference later.
void Rigidbody::ApplySettings() {
    PhysicsWorld* w = World();
    if (!w) return;
    if (mass != mAppliedMass) w->SetMass(mBody, mAppliedMass = mass);
    if (drag != mAppliedDrag) w->SetDrag(mBody, mAppliedDrag = drag);
    if (angularDrag != mAppliedAngularDrag) w->SetAngularDrag(mBody, mAppliedAngularDrag = angularDrag);
    if (useGravity != mAppliedGravity) w->SetUseGravity(mBody, mAppliedGravity = useGravity);
    if (isKinematic != mAppliedKinematic) w->SetKinematic(mBody, mAppliedKinematic = isKinematic);
    if (constraints != mAppliedConstraints) w->SetConstraints(mBody, uint32_t(mAppliedConstraints = constraints));
}

Vector3 Rigidbody::velocity() const {
    PhysicsWorld* w = World();
    return w ? w->Velocity(mBody) : Vector3{0.0f};
}

void Rigidbody::SetVelocity(Vector3 v) {
    ApplySettings();
    if (PhysicsWorld* w = World()) w->SetVelocity(mBody, v);
}

Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = World();
    return w ? w->AngularVelocity(mBody) : Vector3{0.0f};
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    ApplySettings();
    if (PhysicsWorld* w = World()) w->SetAngularVelocity(mBody, v);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    ApplySettings();
    if (PhysicsWorld* w = World()) w->AddForce(mBody, force, mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

// The lever arm runs from position() to the given point. A force of (0, 10, 0) applied 2 units
// along x gives a torque of (0, 0, 20).
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 at, ForceMode mode) {
    AddForce(force, mode);
    AddTorque(glm::cross(at - position(), force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    ApplySettings();
    if (PhysicsWorld* w = World()) w->AddTorque(mBody, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
    ApplySettings();
    PhysicsWorld* w = World();
    if (!w) {
        transform().SetPosition(p);
        return;
    }
    if (isKinematic) {
        // The current rotation is passed back so that just the position changes. The Transform is
        // left alone here; the flag marks the move as pending.
        w->SetBodyPose(mBody, Pose{p, w->BodyPose(mBody).rotation});
        mMovedBySimulation = true;
    } else {
        SetPosition(p);
    }
}

void Rigidbody::MoveRotation(Quaternion q) {
    ApplySettings();
    PhysicsWorld* w = World();
    if (!w) {
        transform().SetRotation(q);
        return;
    }
    if (isKinematic) {
        w->SetBodyPose(mBody, Pose{w->BodyPose(mBody).position, glm::normalize(q)});
        mMovedBySimulation = true;
    } else {
        SetRotation(q);
    }
}

Vector3 Rigidbody::position() const {
    PhysicsWorld* w = World();
    return w ? w->BodyPose(mBody).position : transform().position();
}

Quaternion Rigidbody::rotation() const {
    PhysicsWorld* w = World();
    return w ? w->BodyPose(mBody).rotation : transform().rotation();
}

void Rigidbody::SetPosition(Vector3 p) {
    Transform& t = transform();
    t.SetPosition(p);
    if (PhysicsWorld* w = World()) {
        // Teleport: the body and the Transform agree at once, so the next sync sees no move.
        mSeenPosition = t.position();
        mSeenRotation = t.rotation();
        // The whole Transform pose goes to the body, although one half of it changed, and the seen
        // pose must match what is sent.
        w->SetBodyPose(mBody, Pose{mSeenPosition, mSeenRotation}, true);
    }
}

void Rigidbody::SetRotation(Quaternion q) {
    Transform& t = transform();
    t.SetRotation(q);
    if (PhysicsWorld* w = World()) {
        mSeenPosition = t.position();
        mSeenRotation = t.rotation();
        w->SetBodyPose(mBody, Pose{mSeenPosition, mSeenRotation}, true);
    }
}

}  // namespace eng
