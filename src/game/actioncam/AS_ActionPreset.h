#pragma once
// AS_ActionPreset: one way of filming a bullet with the scene action camera. Every bullet asks the
// scene's AS_ActionCamera for a preset when it is created and reports to it when it detects a
// target ahead, when it hits one and when it ends. The base behaviour records what was detected or
// hit on the action camera; the subclasses place the camera and slow time with their own numbers.
#include "engine/runtime/Runtime.h"

class AS_ActionCamera;
class AS_Bullet;
class AS_BulletHiter;

class AS_ActionPreset : public eng::Behaviour {
    ENG_COMPONENT(AS_ActionPreset)
public:
    eng::Ref<AS_ActionCamera> ActionCam;  ///< set by Initialize; every step does nothing without it

    void Describe(eng::Schema& s) override;

    /// Binds the preset to the scene's action camera.
    virtual void Initialize(AS_ActionCamera* camera);

    virtual void Shoot(eng::GameObject* bullet);
    virtual void FirstDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point);
    virtual void TargetDetected(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point);
    virtual void TargetHited(AS_Bullet* bullet, AS_BulletHiter* target, eng::Vector3 point);
    virtual void OnBulletDestroy();
};
