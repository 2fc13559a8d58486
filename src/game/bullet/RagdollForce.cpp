/*
 * At Start, hands the same startingVelocity to each Rigidbody the child search returns, so the
 * parts set off together.
 */
#include "game/bullet/RagdollForce.h"

#include "engine/physics/Physics.h"

ENG_REGISTER(RagdollForce);

void RagdollForce::Describe(eng::Schema& s) {
    s.Field("startingVelocity", startingVelocity, eng::InRange(-eng::kMaxFileSpeed, eng::kMaxFileSpeed));
}

void RagdollForce::Start() {
    for (eng::Rigidbody* body : GetComponentsInChildren<eng::Rigidbody>(true)) body->SetVelocity(startingVelocity);
}
