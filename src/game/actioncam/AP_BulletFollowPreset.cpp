/*
 * Steers the action camera through a shot: Shoot frames the bullet from behind, TargetDetected
 * starts a slowed follow, and TargetHited hands ObjectFollowing over to the target. The camera is
 * changed before the base call in both target steps.
 */
#include "game/actioncam/AP_BulletFollowPreset.h"

#include "game/actioncam/AS_ActionCamera.h"
#include "game/actioncam/PresetTargets.h"

ENG_REGISTER(AP_BulletFollowPreset);

namespace {
constexpr float kDetectAction = 10.0f;
constexpr float kHitAction = 5.0f;
constexpr float kSlowScale = 0.05f;
constexpr float kSlowDuration = 1.0f;
}  // namespace

void AP_BulletFollowPreset::Describe(eng::Schema& s) { AS_ActionPreset::Describe(s); }

void AP_BulletFollowPreset::Shoot(eng::GameObject* bullet) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    // Cleared before the bullet check, so a null bullet still resets it but leaves the camera's
    // objects alone.
    cam->InAction = false;
    if (!bullet) return;
    cam->ObjectLookAt = bullet;
    cam->ObjectFollowing = bullet;
    const eng::Transform& t = bullet->transform();
    // A bullet at z 10 flying along +z is filmed from z 9.
    cam->SetPosition(t.position() - t.forward(), false);
}

void AP_BulletFollowPreset::TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    // With HitTarget already set, only the base call runs.
    if (!cam->HitTarget) {
        eng::GameObject* b = actioncam::BulletObject(bullet);
        cam->ObjectLookAt = b;
        cam->ObjectFollowing = b;
        cam->ActionBullet(kDetectAction);
        cam->SlowmotionNow(kSlowScale, kSlowDuration);
        cam->Follow = true;
    }
    AS_ActionPreset::TargetDetected(bullet, target, point);
}

void AP_BulletFollowPreset::TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    cam->Follow = false;
    // ObjectLookAt is not changed here.
    cam->ObjectFollowing = actioncam::TargetObject(target);
    cam->ActionBullet(kHitAction);
    cam->SlowmotionNow(kSlowScale, kSlowDuration);
    AS_ActionPreset::TargetHited(bullet, target, point);
}
