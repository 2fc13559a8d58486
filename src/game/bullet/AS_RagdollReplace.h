#pragma once
// AS_RagdollReplace: marks the ragdoll that replaces a character (Status). LootAtObject is what
// a camera looks at when it films the ragdoll; the ragdoll's own root when unset.
#include "engine/runtime/Runtime.h"

class AS_RagdollReplace : public eng::Behaviour {
    ENG_COMPONENT(AS_RagdollReplace)
public:
    eng::Ref<eng::GameObject> LootAtObject;

    void Describe(eng::Schema& s) override;
    void Start() override;
};
