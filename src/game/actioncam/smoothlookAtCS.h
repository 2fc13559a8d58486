#pragma once
// smoothlookAtCS: turns its object toward a target after every frame. With `smooth` the rotation
// is interpolated (spherically) toward looking at the target by frame time x `damping`; without it
// the object looks at the target at once. The kill camera carries one; a head shot points it at
// the falling body.
#include "engine/runtime/Runtime.h"

class smoothlookAtCS : public eng::Behaviour {
    ENG_COMPONENT(smoothlookAtCS)
public:
    eng::Ref<eng::Transform> target;
    float damping = 1.0f;  ///< fraction of the remaining turn per s of game time
    bool smooth = true;

    void Describe(eng::Schema& s) override;
    void LateUpdate() override;
};
