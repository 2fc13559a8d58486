#include "game/actioncam/smoothlookAtCS.h"

#include <glm/geometric.hpp>

ENG_REGISTER(smoothlookAtCS);

void smoothlookAtCS::Describe(eng::Schema& s) {
    s.Field("target", target);
    s.Field("damping", damping);
    s.Field("smooth", smooth);
}

void smoothlookAtCS::LateUpdate() {
    eng::Transform* t = target.Get();
    if (!t) return;
    eng::Transform& self = transform();
    const eng::Vector3 toTarget = t->position() - self.position();
    // Standing on the target there is no direction to look along; keep the current one.
    if (glm::dot(toTarget, toTarget) < 1e-12f) return;
    if (smooth) {
        const eng::Quaternion wanted = eng::math::LookRotation(toTarget);
        self.SetRotation(eng::math::Slerp(self.rotation(), wanted, eng::Time::deltaTime() * damping));
    } else {
        self.LookAt(t->position());
    }
}
