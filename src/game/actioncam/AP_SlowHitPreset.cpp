/*
 * Films a bullet by writing into the action camera's shared state. The shot ends any running
 * action, a detection follows the target while looking back at the bullet, and a hit turns the
 * view to the target. HitTarget links the stages: once it is set, later detections and hits are
 * still recorded by the base class but no longer change the view or the time scale.
 */
#include "game/actioncam/AP_SlowHitPreset.h"

#include "game/actioncam/AS_ActionCamera.h"
#include "game/actioncam/PresetTargets.h"

ENG_REGISTER(AP_SlowHitPreset);

namespace {
constexpr float kDetectAction = 10.0f;
constexpr float kDetectScale = 0.08f;
constexpr float kDetectDuration = 50.0f;
constexpr float kHitAction = 5.0f;
constexpr float kHitScale = 0.1f;
constexpr float kHitDuration = 3.0f;

std::string NameOf(const eng::GameObject* g) { return g ? g->name() : std::string("none"); }
}  // namespace

void AP_SlowHitPreset::Describe(eng::Schema& s) { AS_ActionPreset::Describe(s); }

void AP_SlowHitPreset::Shoot(eng::GameObject*) { actioncam::LeaveAction(ActionCam.Get()); }

void AP_SlowHitPreset::TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    if (!cam->HitTarget) {
        eng::GameObject* b = actioncam::BulletObject(bullet);
        eng::GameObject* t = actioncam::TargetObject(target);
        eng::Debug::Log("AP_SlowHitPreset detected " + NameOf(t) + " ahead of " + NameOf(b));
        // Relies on Shoot having cleared Follow: with it set, cameraCollision would replace the
        // followed target with the looked-at bullet.
        cam->ObjectFollowing = t;
        cam->ObjectLookAt = b;
        cam->SlowmotionNow(kDetectScale, kDetectDuration);
        cam->ActionBullet(kDetectAction);
    }
    AS_ActionPreset::TargetDetected(bullet, target, point);
}

void AP_SlowHitPreset::TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    if (!cam->HitTarget) {
        eng::GameObject* t = actioncam::TargetObject(target);
        eng::Debug::Log("AP_SlowHitPreset hit " + NameOf(t) + " by " + NameOf(actioncam::BulletObject(bullet)));
        cam->ObjectLookAt = t;
        cam->ActionBullet(kHitAction);
        cam->SlowmotionNow(kHitScale, kHitDuration);
    }
    // Must come after the block above, because the base sets HitTarget and the guard would then
    // skip filming this very hit.
    AS_ActionPreset::TargetHited(bullet, target, point);
}
