#pragma once
// AS_ActionCamera: the scene action camera (one per scene, on the object named "AS_ActionCamera").
// It holds the presets that bullets film themselves with, and the operations the presets use to
// place the camera, pick what it looks at and slow time.
#include <vector>

#include "engine/render/RenderComponents.h"
#include "engine/runtime/Runtime.h"

class AS_ActionPreset;

class AS_ActionCamera : public eng::Behaviour {
    ENG_COMPONENT(AS_ActionCamera)
public:
    std::vector<eng::Ref<AS_ActionPreset>> ActionPresets;
    int PresetIndex = 0;  ///< preset to use; -1 (or past the end) draws one at random per bullet

    eng::Ref<eng::GameObject> ObjectLookAt;
    eng::Ref<eng::GameObject> ObjectFollowing;
    eng::Ref<eng::GameObject> ObjectLookAtRoot;
    eng::Vector3 PositionHit{};
    float TimeDuration = 2;
    float SlowTimeDuration = 2;
    bool InAction = false;
    bool Detected = false;
    bool HitTarget = false;
    bool Follow = false;
    float timeTemp = 0;
    float slowtimeTemp = 0;
    float timeScaleTarget = 1;
    bool cameraTemp = false;
    std::vector<eng::Ref<eng::Camera>> cams;
    std::vector<bool> cameraEnabledTemp;
    std::vector<bool> audiolistenerEnabledTemp;
    float Length = 0.9f;
    float LengthOffset = 0;
    int IgnoreCameraLayer = 11;
    eng::Ref<eng::Camera> MainCamera;
    eng::Vector3 CameraOffset{};
    eng::Vector3 cameraPosition{};
    eng::Vector3 LookAtOffset{};
    eng::Vector3 lookAtPosition{};

    static float initialFixedTimeStep;
    static float initialDeltaTimeStep;
    static float initialMaximumDeltaTime;

    void Describe(eng::Schema& s) override;
    void Start() override;

    /// A preset for a new bullet, or null when there are none.
    AS_ActionPreset* GetPresets();
    void ac();
    void ActionBullet(float actionduration);
    void SetLookAtPosition(eng::Vector3 pos);
    void Slowmotion(float timescale, float slowduration);
    void SlowmotionNow(float timescale, float slowduration);
    void TimeSet(float scale);
    void TimeSetNow(float scale);
    void setTarget();
    void CameraActive();
    void CameraRestore();
    void ClearTarget();
    void SetPosition(eng::Vector3 position, bool blend);
    void cameraCollision();
    static eng::Vector3 Direction(eng::Vector3 a, eng::Vector3 b);
};
