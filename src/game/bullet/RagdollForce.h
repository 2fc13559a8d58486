#pragma once
// RagdollForce: sets every rigid body of a freshly spawned ragdoll moving at startingVelocity.
#include "engine/runtime/Runtime.h"

class RagdollForce : public eng::Behaviour {
    ENG_COMPONENT(RagdollForce)
public:
    eng::Vector3 startingVelocity{0.0f};  ///< m/s

    void Describe(eng::Schema& s) override;
    void Start() override;
};
