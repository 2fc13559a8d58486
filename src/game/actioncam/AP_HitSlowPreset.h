#pragma once
// AP_HitSlowPreset: follows the bullet from beside and behind it at time scale 0.08 once a target
// is ahead; the hit is watched at time scale 0.1.
// Every step does nothing without ActionCam, and every detection and hit ends with the base
// behaviour (what was detected or hit is recorded on the action camera).
#include "game/actioncam/AS_ActionPreset.h"

class AP_HitSlowPreset : public AS_ActionPreset {
    ENG_COMPONENT(AP_HitSlowPreset)
public:
    void Describe(eng::Schema& s) override;
    void Shoot(eng::GameObject* bullet) override;
    void TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
    void TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
};
