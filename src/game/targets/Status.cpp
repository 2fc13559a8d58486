/*
 * Subtracts damage from hit points and swaps the character for a ragdoll once they run out. Both
 * ApplyDamage forms end in Dead, differing only in how the ragdoll is chosen. Dead spawns the
 * copy, records it and the action camera, poses it, then destroys the character.
 */
#include "game/targets/Status.h"

#include "engine/render/RenderComponents.h"
#include "game/actioncam/AS_ActionCamera.h"
#include "game/bullet/AS_RagdollReplace.h"
#include "game/bullet/BulletLiterals.h"

ENG_REGISTER(Status);

void Status::Describe(eng::Schema& s) {
    s.Field("deadbody", deadbody);
    s.Field("hp", hp);
    s.Field("velositydamage", velositydamage);
    s.Field("actioncam", actioncam);
    s.Field("ragdollReplace", ragdollReplace);
    s.Method("Dead", &Status::Dead);
    s.Method("cameraactivate", &Status::cameraactivate);
}

// With hp 100, a hit of 60 leaves 40 and a second gives -20, which calls Dead. Further hits return
// at once, leaving hp and velositydamage unchanged.
void Status::ApplyDamage(int damage, eng::Vector3 velosity) {
    if (hp <= 0) return;
    velositydamage = velosity;
    hp -= damage;
    if (hp <= 0) Dead(eng::Random::Range(0, static_cast<int>(deadbody.size())));
}

void Status::ApplyDamage(int damage, eng::Vector3 velosity, int deadIndex) {
    if (hp <= 0) return;
    velositydamage = velosity;
    hp -= damage;
    if (hp <= 0) Dead(deadIndex);
}

void Status::Dead(int index) {
    // With no templates every index is out of range, so the character stays in place with its hp
    // used up.
    if (index < 0 || index >= static_cast<int>(deadbody.size())) return;
    eng::GameObject* ragdoll =
        eng::Instantiate(deadbody[static_cast<size_t>(index)], transform().position(), eng::math::Identity());
    if (!ragdoll) return;
    ragdollReplace = ragdoll->GetComponent<AS_RagdollReplace>();
    actioncam = eng::FindObjectOfType<AS_ActionCamera>();
    CopyTransformsRecurse(transform(), *ragdoll);
    // Comes last because the pose is read from this object's transform.
    eng::Destroy(&gameObject());
}

void Status::CopyTransformsRecurse(eng::Transform& src, eng::GameObject& dst) {
    dst.transform().SetPositionAndRotation(src.position(), src.rotation());
}

// Each camera is looked up by name and switched independently, so a missing one does not stop the
// other.
void Status::cameraactivate() {
    if (eng::GameObject* ev = eng::GameObject::Find(BulletLiterals::EventCameraObject))
        if (auto* cam = ev->GetComponent<eng::Camera>()) cam->SetEnabled(true);
    if (eng::GameObject* ac = eng::GameObject::Find(BulletLiterals::ActionCameraObject))
        if (auto* cam = ac->GetComponent<eng::Camera>()) cam->SetEnabled(false);
}
