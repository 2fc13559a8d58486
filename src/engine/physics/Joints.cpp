/*
 * Turns joint components into the descriptors from which the physics world builds hinges and
 * cone-twist joints. Enabling passes a joint to the current PhysicsSystem; disabling or destroying
 * it asks that system to remove it. Create receives both bodies with pivots and axes in each
 * body's own frame, and returns the world's handle. Component angles are in degrees and are
 * converted to radians here.
 */
#include "engine/physics/Joints.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/GameObject.h"

namespace eng {

ENG_REGISTER(HingeJoint);
ENG_REGISTER(CharacterJoint);

Joint::~Joint() { Release(); }

void Joint::Describe(Schema& s) {
    s.Field("connectedBody", connectedBody);
    s.Field("anchor", anchor, InRange(-kMaxFileExtent, kMaxFileExtent));
    s.Field("axis", axis, InRange(-kMaxFileExtent, kMaxFileExtent));
    s.Field("enableCollision", enableCollision);
}

void Joint::OnEnable() {
    if (PhysicsSystem* sys = PhysicsSystem::Current()) sys->Add(this);
}

void Joint::OnDisable() { Release(); }

// Shared by OnDisable and the destructor; does nothing while the joint has no system.
void Joint::Release() {
    if (mSystem) mSystem->Remove(this);
}

void HingeJoint::Describe(Schema& s) {
    Joint::Describe(s);
    s.Field("useLimits", useLimits);
    s.Field("limits", limits);
}

JointId HingeJoint::Create(PhysicsWorld& world, BodyId self, BodyId other, const Vector3& pivotSelf,
                           const Vector3& pivotOther, const Vector3& axisSelf, const Vector3& axisOther) {
    HingeDesc d;
    d.bodyA = self;
    d.bodyB = other;
    d.pivotA = pivotSelf;
    d.pivotB = pivotOther;
    d.axisA = axisSelf;
    d.axisB = axisOther;
    d.useLimits = useLimits;
    // The range is converted and passed even when useLimits is off; the flag travels beside it.
    d.lowerLimit = limits.min * math::kDeg2Rad;
    d.upperLimit = limits.max * math::kDeg2Rad;
    d.collideConnected = enableCollision;
    return world.CreateHinge(d);
}

void CharacterJoint::Describe(Schema& s) {
    Joint::Describe(s);
    s.Field("lowTwistLimit", lowTwistLimit);
    s.Field("highTwistLimit", highTwistLimit);
    s.Field("swing1Limit", swing1Limit);
    s.Field("swing2Limit", swing2Limit);
}

JointId CharacterJoint::Create(PhysicsWorld& world, BodyId self, BodyId other, const Vector3& pivotSelf,
                               const Vector3& pivotOther, const Vector3& axisSelf, const Vector3& axisOther) {
    ConeTwistDesc d;
    d.bodyA = self;
    d.bodyB = other;
    d.pivotA = pivotSelf;
    d.pivotB = pivotOther;
    d.twistAxisA = axisSelf;
    d.twistAxisB = axisOther;
    // Only the magnitude counts, so -40 and 40 give the same swing.
    d.swingSpan1 = std::abs(swing1Limit) * math::kDeg2Rad;
    d.swingSpan2 = std::abs(swing2Limit) * math::kDeg2Rad;
    // One span serves both twist directions, so the larger magnitude wins: the defaults -20 and 70
    // give 70 degrees, about 1.22 rad, each way.
    d.twistSpan = std::max(std::abs(lowTwistLimit), std::abs(highTwistLimit)) * math::kDeg2Rad;
    d.collideConnected = enableCollision;
    return world.CreateConeTwist(d);
}

}  // namespace eng
