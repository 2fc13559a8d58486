/*
 * Supplies the default steps that presets build on: they write flags, the target's root object and
 * the hit point to the bound camera, and leave view and time scale to subclasses. Initialize has
 * to run first, as the later steps return without a camera.
 */
#include "game/actioncam/AS_ActionPreset.h"

#include "game/actioncam/AS_ActionCamera.h"
#include "game/actioncam/PresetTargets.h"

ENG_REGISTER(AS_ActionPreset);

void AS_ActionPreset::Describe(eng::Schema& s) { s.Field("ActionCam", ActionCam); }

void AS_ActionPreset::Initialize(AS_ActionCamera* camera) { ActionCam = camera; }

void AS_ActionPreset::Shoot(eng::GameObject*) {}

void AS_ActionPreset::FirstDetected(AS_Bullet*, AS_BulletHiter* target, eng::Vector3) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    cam->Detected = true;
    cam->ObjectLookAtRoot = actioncam::TargetRoot(target);
}

void AS_ActionPreset::TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) {
    // The qualified name bypasses virtual dispatch, so a subclass's own FirstDetected is not run
    // from here.
    AS_ActionPreset::FirstDetected(bullet, target, point);
}

void AS_ActionPreset::TargetHited(AS_Bullet*, AS_BulletHiter* target, eng::Vector3 point) {
    AS_ActionCamera* cam = ActionCam.Get();
    if (!cam) return;
    cam->HitTarget = true;
    cam->ObjectLookAtRoot = actioncam::TargetRoot(target);
    cam->PositionHit = point;
}

void AS_ActionPreset::OnBulletDestroy() {
    AS_ActionCamera* cam = ActionCam.Get();
    // After a hit the camera keeps its state when the bullet goes; only a bullet that ends without
    // one clears the action.
    if (!cam || cam->HitTarget) return;
    cam->ClearTarget();
    cam->timeScaleTarget = 1.0f;
}
