#pragma once
// testIK: the biker of mission 4, on the bike's root object (tagged "Enemy", so reaching an end
// zone counts as an escape). The bike rides its path (`sp`, enabled from the start) with the
// animated rider `thisMan` on it. The rider's single collider is tagged "Biker"; a bullet hit on
// it reaches bikerDeath through the hit dispatch on the root, by operation name.
//
// bikerDeath: the bike's own box collider comes on, the bike stops, the rider is swapped for the
// ragdoll `ragDoll`, one kill is counted, and 1 s later (frezzePos) the bike's body is frozen in
// position and rotation. There is no dead-guard: every hit on the rider counts a kill again (the
// rider is switched off at the first one, so normally only one bullet gets there).
//
// Collaborators: GamePlayManager (enemyDeathCounter), the engine's path follower and rigid body.
#include "engine/anim/SplineFollower.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

class testIK : public eng::Behaviour {
    ENG_COMPONENT(testIK)
public:
    eng::Ref<eng::GameObject> ragDoll;        ///< ragdoll body, inactive until the fall
    eng::Ref<eng::GameObject> thisMan;        ///< the animated rider, active until the fall
    eng::Ref<eng::SplineFollower> sp;         ///< the bike's path follower
    eng::Ref<eng::Rigidbody> bikeRigidbody;   ///< the bike's body
    eng::Ref<eng::BoxCollider> bikeGO;        ///< the bike's collider, switched on at the fall

    /// The latest created biker.
    static eng::Ref<testIK> Static;

    static constexpr float kFreezeDelay = 1.0f;  ///< s of game time from the fall to frezzePos

    void Describe(eng::Schema& s) override;
    void Awake() override;

    /// The biker is shot: he falls off as a ragdoll and the kill is counted.
    void bikerDeath();
    /// Freezes the bike's body in position and rotation on every axis.
    void frezzePos();
};
