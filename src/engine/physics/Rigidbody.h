#pragma once
// Rigidbody: makes an object (and every collider below it that has no nearer body) move under the
// physics simulation.
//
// What applies when:
// - mass, drag, angularDrag, useGravity, isKinematic and constraints are plain fields; a change
//   reaches the simulation before the next physics step or query, and at once before any call
//   below that reads or changes the motion (AddForce, velocity, ...).
// - A dynamic body writes its pose to the object's Transform after every step. Moving the
//   Transform from game code teleports it (velocity kept).
// - A kinematic body follows its Transform: whatever moves the object (a path follower, a tween,
//   LookAt) moves the body before the next step, which pushes dynamic bodies with the velocity of
//   that move. MovePosition / MoveRotation move it through the simulation instead; the Transform
//   follows after the step.
// - The body exists while the component is enabled and its object active; switching either off
//   removes it (its colliders fall back to the next body up the hierarchy, or become static).
// - Bodies never sleep; Sleep and WakeUp are accepted and do nothing.
#include <cstdint>

#include "engine/physics/PhysicsTypes.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Schema.h"

namespace eng {

class PhysicsSystem;
class PhysicsWorld;

/// Axes a body may not move along or turn about; combine with |. None clears every flag.
enum class RigidbodyConstraints : uint32_t {
    None = kConstraintNone,
    FreezePositionX = kFreezePositionX,
    FreezePositionY = kFreezePositionY,
    FreezePositionZ = kFreezePositionZ,
    FreezeRotationX = kFreezeRotationX,
    FreezeRotationY = kFreezeRotationY,
    FreezeRotationZ = kFreezeRotationZ,
    FreezePosition = kFreezePosition,
    FreezeRotation = kFreezeRotation,
    FreezeAll = kFreezeAll,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~uint32_t(a) & uint32_t(kFreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }

class Rigidbody final : public Component {
    ENG_COMPONENT(Rigidbody)
public:
    /// kg (at least 1e-7).
    float mass = 1.0f;
    /// 1/s; each step v *= 1 / (1 + drag × dt).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Rigidbody() = default;
    ~Rigidbody() override;

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    /// m/s. Setting drops components along frozen axes; a kinematic body's velocity comes from its
    /// moves and cannot be set.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// rad/s about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    /// Force: Δv = F/m × (length of the next step); Acceleration: Δv = F × step; Impulse: Δv = F/m
    /// at once; VelocityChange: Δv = F at once. Ignored by kinematic bodies and frozen axes.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force given in the object's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: the force plus the torque it exerts about the body's origin.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    /// World axes; the modes mirror AddForce with the inertia tensor in place of the mass.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    /// Kinematic body: moves there during the next step (pushing what is in the way); the Transform
    /// follows after the step. Dynamic body: teleports now.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    /// Pose of the body (the object's pose when there is no body, e.g. on an inactive object).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body and its object.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);

    void Sleep() {}
    void WakeUp() {}
    bool IsSleeping() const { return false; }

    /// The simulation's handle (none while the body is not in the world).
    BodyId bodyId() const { return mBody; }

private:
    friend class PhysicsSystem;

    PhysicsSystem* mSystem = nullptr;   // set while registered
    BodyId mBody;
    // Settings last pushed to the world.
    float mAppliedMass = 0, mAppliedDrag = 0, mAppliedAngularDrag = 0;
    bool mAppliedGravity = true, mAppliedKinematic = false;
    RigidbodyConstraints mAppliedConstraints = RigidbodyConstraints::None;
    // Pose of the Transform as last seen (after our own write-back or sync).
    Vector3 mSeenPosition{0.0f};
    Quaternion mSeenRotation{1, 0, 0, 0};
    bool mMovedBySimulation = false;    // MovePosition/MoveRotation pending on a kinematic body
    Vector3 mVelocityBeforeStep{0.0f};  // for the impact speed of collision callbacks

    PhysicsWorld* World() const;
    /// Pushes changed settings to the world.
    void ApplySettings();
    void Release();
};

}  // namespace eng

ENG_ENUM_NAMES(eng::RigidbodyConstraints, {"None", eng::RigidbodyConstraints::None},
               {"FreezePositionX", eng::RigidbodyConstraints::FreezePositionX},
               {"FreezePositionY", eng::RigidbodyConstraints::FreezePositionY},
               {"FreezePositionZ", eng::RigidbodyConstraints::FreezePositionZ},
               {"FreezeRotationX", eng::RigidbodyConstraints::FreezeRotationX},
               {"FreezeRotationY", eng::RigidbodyConstraints::FreezeRotationY},
               {"FreezeRotationZ", eng::RigidbodyConstraints::FreezeRotationZ},
               {"FreezePosition", eng::RigidbodyConstraints::FreezePosition},
               {"FreezeRotation", eng::RigidbodyConstraints::FreezeRotation},
               {"FreezeAll", eng::RigidbodyConstraints::FreezeAll});
ENG_ENUM_NAMES(eng::ForceMode, {"Force", eng::ForceMode::Force}, {"Acceleration", eng::ForceMode::Acceleration},
               {"Impulse", eng::ForceMode::Impulse}, {"VelocityChange", eng::ForceMode::VelocityChange});
