#pragma once
// Status: hit points of a character that turns into a ragdoll when they run out. Head receivers
// (Hit_Head) hand it 3 x the bullet's damage. At 0 hit points the character is replaced by one of
// its ragdoll templates (deadbody), placed and turned like it; with no templates it never dies.
#include <vector>

#include "engine/runtime/Runtime.h"

class AS_ActionCamera;
class AS_RagdollReplace;

class Status : public eng::Behaviour {
    ENG_COMPONENT(Status)
public:
    std::vector<eng::Prefab> deadbody;      ///< ragdoll replacements
    int hp = 100;                           ///< hit points
    eng::Vector3 velositydamage{0.0f};      ///< impulse of the last damage
    eng::Ref<AS_ActionCamera> actioncam;    ///< the scene's action camera, found on death
    eng::Ref<AS_RagdollReplace> ragdollReplace;  ///< the spawned ragdoll's marker

    void Describe(eng::Schema& s) override;

    // -- operations --
    /// Takes `damage`; at 0 hit points the character dies with a ragdoll drawn at random.
    void ApplyDamage(int damage, eng::Vector3 velosity);
    /// Takes `damage`; at 0 hit points the character dies with ragdoll `deadIndex`.
    void ApplyDamage(int damage, eng::Vector3 velosity, int deadIndex);
    /// Replaces the character by a copy of deadbody[index]; nothing for an index out of range.
    void Dead(int index);
    /// Gives `dst` the world position and rotation of `src` (its top object only).
    void CopyTransformsRecurse(eng::Transform& src, eng::GameObject& dst);
    /// Switches the view to the object "EventCamera" and off the object "AS_ActionCamera".
    void cameraactivate();
};
