#pragma once
// AP_BulletFollowPreset: films the bullet from one unit behind it, follows it once a target is
// ahead (slow motion 0.05) and switches to following the target when it hits.
// Every step does nothing without ActionCam, and every detection and hit ends with the base
// behaviour (what was detected or hit is recorded on the action camera).
#include "game/actioncam/AS_ActionPreset.h"

class AP_BulletFollowPreset : public AS_ActionPreset {
    ENG_COMPONENT(AP_BulletFollowPreset)
public:
    void Describe(eng::Schema& s) override;
    void Shoot(eng::GameObject* bullet) override;
    void TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
    void TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point) override;
};
