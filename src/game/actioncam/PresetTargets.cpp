/*
 * Turns the bullet and receiver pointers into scene objects for the presets, and gathers the
 * camera steps they share. These helpers keep no state; what they change lives on the camera.
 */
#include "game/actioncam/PresetTargets.h"

#include "game/actioncam/AS_ActionCamera.h"
#include "game/bullet/AS_Bullet.h"
#include "game/bullet/AS_BulletHiter.h"

namespace actioncam {

eng::GameObject* BulletObject(AS_Bullet* bullet) { return bullet ? &bullet->gameObject() : nullptr; }

eng::GameObject* TargetObject(AS_BulletHiter* target) { return target ? &target->gameObject() : nullptr; }

eng::GameObject* TargetRoot(AS_BulletHiter* target) { return target ? target->RootObject.Get() : nullptr; }

void LeaveAction(AS_ActionCamera* cam) {
    if (!cam) return;
    cam->InAction = false;
    cam->Follow = false;
}

eng::Vector3 BesideAndBehind(const eng::Transform& bullet, eng::Vector3 from, float backOff) {
    // With right (1,0,0), forward (0,0,1), from (0,0,10) and backOff 2 the result is (1,0,8).
    return from + bullet.right() - backOff * bullet.forward();
}

void WatchHit(AS_ActionCamera* cam, float action, float scale, float duration) {
    if (!cam || cam->HitTarget) return;
    cam->Follow = true;
    // With both references empty, cameraCollision leaves cameraPosition and lookAtPosition at
    // their last values until the ray test.
    cam->ObjectFollowing = nullptr;
    cam->ObjectLookAt = nullptr;
    cam->ActionBullet(action);
    cam->SlowmotionNow(scale, duration);
}

}  // namespace actioncam
