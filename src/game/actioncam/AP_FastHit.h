#pragma once
// AP_FastHit: when a target is detected the camera waits beside the impact point, looking at it;
// the hit itself is watched at time scale 0.2.
// Every step does nothing without ActionCam, and every detection and hit ends with the base
// behaviour (what was detected or hit is recorded on the action camera).
#include "game/actioncam/AS_ActionPreset.h"

class AP_FastHit : public AS_ActionPreset {
    ENG_COMPONENT(AP_FastHit)
public:
    void Describe(eng::Schema& s) override;
    void Shoot(eng::GameObject* bullet) override;
    void TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
    void TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
};
