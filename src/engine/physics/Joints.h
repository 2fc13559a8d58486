#pragma once
// Joints between two bodies, for ragdolls: a hinge (knees, elbows) and a character joint (a ball
// joint with a swing cone and a limited twist: hips, shoulders, neck).
//
// A joint sits on an object with a Rigidbody and connects it to `connectedBody`. The anchor and
// axis are in the object's local frame (the anchor scaled by the object's scale); the connected
// side is taken from the poses the two bodies have when the joint is made, so a ragdoll holds the
// pose it was built in. The joint is made as soon as both bodies are in the world (whatever the
// order they were enabled in) and removed when this component or either body goes away. A
// joint without a connected body does nothing.
#include "engine/physics/PhysicsTypes.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Schema.h"

namespace eng {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    /// Pivot in this object's local frame.
    Vector3 anchor{0.0f};
    /// Hinge axis / twist axis in this object's local frame.
    Vector3 axis{1.0f, 0.0f, 0.0f};
    /// The two bodies may collide with each other.
    bool enableCollision = false;

    ~Joint() override;

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The simulation's handle (none until both bodies are in the world).
    JointId jointId() const { return mJoint; }

protected:
    /// Creates the joint in the world between the two live bodies (poses at creation define rest).
    /// Pivots and axes are in each body's frame.
    virtual JointId Create(PhysicsWorld& world, BodyId self, BodyId other, const Vector3& pivotSelf,
                           const Vector3& pivotOther, const Vector3& axisSelf, const Vector3& axisOther) = 0;

private:
    friend class PhysicsSystem;
    PhysicsSystem* mSystem = nullptr;
    JointId mJoint;
    BodyId mMadeWithSelf, mMadeWithOther;   // the bodies of the last attempt to make the joint
    bool mTried = false;

    void Release();
};

/// Angle range in degrees.
struct JointLimits {
    float min = -30.0f;
    float max = 30.0f;
    void Describe(Schema& s) {
        s.Field("min", min);
        s.Field("max", max);
    }
};

class HingeJoint final : public Joint {
    ENG_COMPONENT(HingeJoint)
public:
    bool useLimits = false;
    JointLimits limits;

    void Describe(Schema& s) override;

protected:
    JointId Create(PhysicsWorld& world, BodyId self, BodyId other, const Vector3& pivotSelf, const Vector3& pivotOther,
                   const Vector3& axisSelf, const Vector3& axisOther) override;
};

class CharacterJoint final : public Joint {
    ENG_COMPONENT(CharacterJoint)
public:
    /// Twist about `axis`, degrees. The simulation's twist range is symmetric: the larger of the two
    /// magnitudes is used.
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    /// Swing of the twist axis away from rest, degrees, in the two directions across it.
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;

    void Describe(Schema& s) override;

protected:
    JointId Create(PhysicsWorld& world, BodyId self, BodyId other, const Vector3& pivotSelf, const Vector3& pivotOther,
                   const Vector3& axisSelf, const Vector3& axisOther) override;
};

}  // namespace eng
