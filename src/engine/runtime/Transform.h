#pragma once
// Position, rotation and scale of an object, local to its parent, and the world pose derived
// from the parent chain. Every object has exactly one, as its first component.
//
// The world pose is cached. A change of the local pose (or of the parent) marks the transform and
// its descendants dirty; reading a world value recomputes only what is dirty, parents first, so an
// object that did not move costs no walk up the tree. The marking stops at a descendant that is
// already dirty in the current change generation: nothing below it has been read since.
//
// Systems that mirror poses (physics) ask which transforms changed since they last looked: a
// transform's stamp is the change generation in which it was last marked, and a system that has
// taken NextChangeGeneration() sees every later change as ChangedSince(that generation).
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
    /// The current change generation: transforms changed from now on get it as their stamp.
    static uint64_t ChangeGeneration();
    /// Starts a new change generation and returns it; later changes are ChangedSince(it).
    static uint64_t NextChangeGeneration();
    /// True when the world pose may have changed during or after `generation`.
    bool ChangedSince(uint64_t generation) const { return mStamp >= generation; }

private:
    friend class Scene;
    friend class SceneBuilder;

    Vector3 mLocalPosition{0, 0, 0};
    Quaternion mLocalRotation{1, 0, 0, 0};
    Vector3 mLocalScale{1, 1, 1};
    // World pose cache, valid while !mWorldDirty.
    mutable Vector3 mWorldPosition{0, 0, 0};
    mutable Quaternion mWorldRotation{1, 0, 0, 0};
    mutable Vector3 mWorldScale{1, 1, 1};
    mutable bool mWorldDirty = true;
    uint64_t mStamp;  // change generation of the last marking (set at construction)

    /// The local pose changed: the world pose of this subtree is stale.
    void Touch();
    /// Marks this subtree dirty; `force` walks it even if this one is already marked (new parent).
    void Invalidate(bool force);
    /// The parent changed without SetParent (objects moved between scenes by the loader).
    void ParentChanged() { Invalidate(true); }
    void UpdateWorld() const;
    void EnsureWorld() const {
        if (mWorldDirty) UpdateWorld();
    }

public:
    Transform();
};

}  // namespace eng
