/*
 * Holds each object's local pose and derives its world pose on demand. Local setters write the
 * value and call Touch, which advances the epoch and marks the subtree dirty; world getters call
 * EnsureWorld before reading the cache that UpdateWorld fills. World setters convert their value
 * into the parent's space and end in the local setters. The hierarchy itself lives in the
 * GameObjects, and SetParent relinks it there.
 */
#include "engine/runtime/Transform.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"

namespace eng {
namespace {
// The epoch advances on every Touch, the generation only through NextChangeGeneration. A
// transform's stamp holds the generation in which it was built or last invalidated.
uint64_t gEpoch = 1;
uint64_t gGeneration = 1;
}  // namespace

Transform::Transform() : mStamp(gGeneration) {}

uint64_t Transform::Epoch() { return gEpoch; }
uint64_t Transform::ChangeGeneration() { return gGeneration; }
uint64_t Transform::NextChangeGeneration() { return ++gGeneration; }

void Transform::Touch() {
    ++gEpoch;
    Invalidate(false);
}

// Marks this transform and its descendants dirty. One left dirty by an earlier generation is
// walked again so that the whole subtree gets the new stamp. `force` skips the early return for
// this transform only.
void Transform::Invalidate(bool force) {
    // Already dirty in this generation: every descendant is too (reading one would have cleaned
    // this one first), with the same stamp.
    if (!force && mWorldDirty && mStamp == gGeneration) return;
    mWorldDirty = true;
    mStamp = gGeneration;
    if (!mOwner) return;  // a transform being constructed has no object yet
    for (GameObject* ch : mOwner->children()) ch->transform().Invalidate(false);
}

void Transform::UpdateWorld() const {
    // The same arithmetic as composing the chain on every read, so cached and uncached poses are
    // bit for bit the same.
    const Transform* p = parent();
    if (p) {
        // Brings the ancestors up to date first, since the lines below read the parent's cached
        // fields directly.
        p->EnsureWorld();
        // Scale, then rotate, then move: local (1,0,0) under an unrotated parent at (10,0,0) with
        // scale 2 lands at (12,0,0).
        mWorldPosition = p->mWorldPosition + p->mWorldRotation * (p->mWorldScale * mLocalPosition);
        mWorldRotation = glm::normalize(p->mWorldRotation * mLocalRotation);
        mWorldScale = p->mWorldScale * mLocalScale;
    } else {
        mWorldPosition = mLocalPosition;
        mWorldRotation = mLocalRotation;
        mWorldScale = mLocalScale;
    }
    mWorldDirty = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    mLocalPosition = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalising here keeps rounding errors from building up over repeated Rotate calls.
    mLocalRotation = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    mLocalScale = s;
    Touch();
}
Vector3 Transform::localEulerAngles() const { return math::EulerAngles(mLocalRotation); }
void Transform::SetLocalEulerAngles(Vector3 d) { SetLocalRotation(math::Euler(d)); }

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::position() const {
    EnsureWorld();
    return mWorldPosition;
}

Quaternion Transform::rotation() const {
    EnsureWorld();
    return mWorldRotation;
}

Vector3 Transform::lossyScale() const {
    EnsureWorld();
    return mWorldScale;
}

void Transform::SetPosition(Vector3 pos) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

void Transform::SetRotation(Quaternion q) {
    const Transform* p = parent();
    // Takes the parent's turn out: under a parent at 90 degrees, a world rotation of 120 about the
    // same axis is stored as 30.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
void Transform::SetEulerAngles(Vector3 d) { SetRotation(math::Euler(d)); }

Vector3 Transform::forward() const { return rotation() * Vector3{0, 0, 1}; }
Vector3 Transform::right() const { return rotation() * Vector3{1, 0, 0}; }
Vector3 Transform::up() const { return rotation() * Vector3{0, 1, 0}; }

void Transform::SetForward(Vector3 f) {
    // A vector this short has no usable direction, so the rotation stays as it is.
    if (glm::length(f) < 1e-9f) return;
    SetRotation(math::LookRotation(f, {0, 1, 0}));
}

void Transform::LookAt(Vector3 p, Vector3 worldUp) {
    const Vector3 d = p - position();
    if (glm::length(d) < 1e-9f) return;
    SetRotation(math::LookRotation(d, worldUp));
}

void Transform::Translate(Vector3 delta, ESpace space) {
    // The delta is turned by the rotation but not scaled, so its length is in world units in both
    // spaces.
    if (space == ESpace::Self) SetPosition(position() + rotation() * delta);
    else SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 e, ESpace space) {
    const Quaternion q = math::Euler(e);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world axes.
    if (space == ESpace::Self) SetLocalRotation(mLocalRotation * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, ESpace space) {
    const Quaternion q = math::AngleAxis(degrees, axis);
    if (space == ESpace::Self) SetLocalRotation(mLocalRotation * q);
    else SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = math::AngleAxis(degrees, axis);
    // Swings the offset from the point: an object at (3,0,0) turned 180 degrees about a y axis
    // through (1,0,0) goes to (-1,0,0). The next line turns its orientation by the same amount.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    EnsureWorld();
    return mWorldPosition + mWorldRotation * (mWorldScale * local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 v = glm::inverse(rotation()) * (world - position());
    // Undoes TransformPoint in reverse order. An axis with zero scale can't be undone and yields 0
    // instead of a division by zero.
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Vector3 Transform::TransformDirection(Vector3 local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(Vector3 world) const { return glm::inverse(rotation()) * world; }

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::mat4_cast(rotation());
    const Vector3 s = lossyScale();
    // Scaling the rotation's columns applies scale before rotation, so the matrix maps points as
    // TransformPoint does.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(position(), 1.0f);
    return m;
}

// Moves the object between child lists, or to or from the scene's roots when a parent is null.
// Setting the current parent again changes nothing.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    if (np == self.mParent) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too.
    for (GameObject* g = np; g; g = g->mParent)
        if (g == &self) return;  // would make a cycle
    // The world pose must be read before relinking; afterwards it would be composed with the new
    // parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    Scene* scene = self.mScene;
    if (self.mParent) {
        auto& sib = self.mParent->mChildren;
        sib.erase(std::remove(sib.begin(), sib.end(), &self), sib.end());
    } else if (scene) {
        scene->RemoveRoot(&self);
    }
    self.mParent = np;
    if (np) {
        np->mChildren.push_back(&self);
    } else if (scene) {
        scene->AddRoot(&self);
    }
    Invalidate(true);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3{1, 1, 1};
        // World scale 6 under a parent scale of 2 gives local 3; where the parent's scale is 0,
        // the world value is taken as it is.
        mLocalScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    // Advances the epoch for the new link even when the local pose was kept.
    Touch();
    self.RefreshActive();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int i) const {
    const auto& ch = gameObject().children();
    if (i < 0 || i >= static_cast<int>(ch.size())) return nullptr;
    return &ch[i]->transform();
}

Transform* Transform::Find(const std::string& name) const {
    GameObject* c = gameObject().FindByPath(name);
    // A path that resolves to this object itself counts as not found.
    return c && c != &gameObject() ? &c->transform() : nullptr;
}

Transform* Transform::root() const { return &gameObject().root()->transform(); }

}  // namespace eng
