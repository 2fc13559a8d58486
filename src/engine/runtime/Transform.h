#pragma once
// Position, rotation and scale of an object, local to its parent, and the world pose derived
// from the parent chain. Every object has exactly one, as its first component.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

enum class ESpace { Self, World };

class Transform final : public Component {
    ENG_COMPONENT(Transform)
public:
    Vector3 localPosition() const { return mLocalPosition; }
    Quaternion localRotation() const { return mLocalRotation; }
    Vector3 localScale() const { return mLocalScale; }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    /// World scale as the product of the chain's local scales (no shear).
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 degrees);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    /// Turns so that forward points along `f` (world up kept as up).
    void SetForward(Vector3 f);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = {0, 1, 0});
    void Translate(Vector3 delta, ESpace space = ESpace::Self);
    void Rotate(Vector3 eulerDegrees, ESpace space = ESpace::Self);
    void Rotate(Vector3 axis, float degrees, ESpace space = ESpace::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    Vector3 InverseTransformDirection(Vector3 world) const;
    /// World matrix (translation * rotation * scale), in the engine's left-handed space.
    glm::mat4 localToWorldMatrix() const;

    Transform* parent() const;
    /// Re-parents the object; with worldPositionStays the world pose is kept, else the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Detaches the object to the scene root keeping its world pose.
    void DetachFromParent() { SetParent(nullptr, true); }
    int childCount() const;
    Transform* GetChild(int i) const;
    /// Direct child with that name (active or not), or null.
    Transform* Find(const std::string& name) const;
    Transform* root() const;

    /// Bumped on every change of any transform; systems compare it to resync cached poses.
    static uint64_t Epoch();

private:
    Vector3 mLocalPosition{0, 0, 0};
    Quaternion mLocalRotation{1, 0, 0, 0};
    Vector3 mLocalScale{1, 1, 1};
    void Touch();
};

}  // namespace eng
