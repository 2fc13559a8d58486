/*
 * Slows time twice in one shot: to 0.08 when a target is detected, with the camera placed near the
 * bullet and tracking it, and to 0.1 through WatchHit on the hit. Shoot only leaves the previous
 * action.
 */
#include "game/actioncam/AP_HitSlowPreset.h"

#include "game/actioncam/AS_ActionCamera.h"
#include "game/actioncam/PresetTargets.h"

ENG_REGISTER(AP_HitSlowPreset);

namespace {
constexpr float kDetectAction = 10.0f;
constexpr float kDetectScale = 0.08f;
constexpr float kDetectDuration = 3.0f;
constexpr float kHitAction = 3.0f;
constexpr float kHitScale = 0.1f;
constexpr float kHitDuration = 3.0f;
constexpr float kBackOff = 2.0f;  ///< units behind the bullet
}  // namespace

void AP_HitSlowPreset::Describe(eng::Schema& s) { AS_ActionPreset::Describe(s); }

void AP_HitSlowPreset::Shoot(eng::GameObject*) { actioncam::LeaveAction(ActionCam.Get()); }

void AP_HitSlowPreset::TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    // Once HitTarget is set, a further detection leaves the camera and time scale alone and goes
    // straight to the base call.
    if (!cam->HitTarget) {
        eng::GameObject* b = actioncam::BulletObject(bullet);
        cam->ObjectFollowing = b;
        cam->ObjectLookAt = b;
        cam->SlowmotionNow(kDetectScale, kDetectDuration);
        if (b) {
            const eng::Transform& t = b->transform();
            // Offset from the bullet's current position, not from the detected point.
            cam->SetPosition(actioncam::BesideAndBehind(t, t.position(), kBackOff), false);
        }
        // Runs even without a bullet object; only the placement above needs one.
        cam->ActionBullet(kDetectAction);
    }
    AS_ActionPreset::TargetDetected(bullet, target, point);
}

void AP_HitSlowPreset::TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    actioncam::WatchHit(cam, kHitAction, kHitScale, kHitDuration);
    AS_ActionPreset::TargetHited(bullet, target, point);
}
