/*
 * Sets up a fixed camera at the expected impact when a target is detected, then hands the hit to
 * the shared WatchHit helper. Shoot only leaves the previous action, whatever the bullet.
 */
#include "game/actioncam/AP_FastHit.h"

#include "game/actioncam/AS_ActionCamera.h"
#include "game/actioncam/PresetTargets.h"

ENG_REGISTER(AP_FastHit);

namespace {
constexpr float kHitAction = 3.0f;
constexpr float kSlowScale = 0.2f;
constexpr float kSlowDuration = 3.0f;
constexpr float kBackOff = 2.0f;  ///< units behind the impact point, along the bullet's flight
}  // namespace

void AP_FastHit::Describe(eng::Schema& s) { AS_ActionPreset::Describe(s); }

void AP_FastHit::Shoot(eng::GameObject*) { actioncam::LeaveAction(ActionCam.Get()); }

void AP_FastHit::TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    if (!cam->HitTarget) {
        // Both objects are cleared so that the camera is aimed at a fixed point and not at a
        // moving object.
        cam->ObjectFollowing = nullptr;
        cam->ObjectLookAt = nullptr;
        cam->SetLookAtPosition(point);
        // Without a bullet object the camera keeps its position and only its look-at point
        // changes.
        if (eng::GameObject* b = actioncam::BulletObject(bullet))
            cam->SetPosition(actioncam::BesideAndBehind(b->transform(), point, kBackOff), false);
    }
    AS_ActionPreset::TargetDetected(bullet, target, point);
}

void AP_FastHit::TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    actioncam::WatchHit(cam, kHitAction, kSlowScale, kSlowDuration);
    AS_ActionPreset::TargetHited(bullet, target, point);
}
