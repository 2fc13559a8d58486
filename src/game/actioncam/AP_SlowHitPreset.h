#pragma once
// AP_SlowHitPreset: follows the detected target while looking at the bullet, at time scale 0.08
// for a long slow motion; the hit is watched at time scale 0.1. It logs the objects involved.
// Every step does nothing without ActionCam, and every detection and hit ends with the base
// behaviour (what was detected or hit is recorded on the action camera).
#include "game/actioncam/AS_ActionPreset.h"

class AP_SlowHitPreset : public AS_ActionPreset {
    ENG_COMPONENT(AP_SlowHitPreset)
public:
    void Describe(eng::Schema& s) override;
    void Shoot(eng::GameObject* bullet) override;
    void TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
    void TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
};
