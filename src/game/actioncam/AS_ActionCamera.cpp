/*
 * Keeps the shared state through which presets film a bullet, and switches the scene's view over
 * and back. Start schedules ac, which hands this camera to the presets. A preset then sets what to
 * look at and follow, and calls ActionBullet, which saves and disables the scene's cameras before
 * enabling this object's own. SetPosition and cameraCollision work out cameraPosition from those
 * references. ClearTarget drops the references and flags and puts the saved camera states back, so
 * it closes what ActionBullet opened.
 */
#include "game/actioncam/AS_ActionCamera.h"

#include "engine/audio/AudioListener.h"
#include "engine/physics/Physics.h"
#include "game/actioncam/AS_ActionPreset.h"
#include "game/actioncam/ActionCamLiterals.h"
#include "game/actioncam/CameraStates.h"

ENG_REGISTER(AS_ActionCamera);

namespace L = ActionCamLiterals;

float AS_ActionCamera::initialFixedTimeStep = 0.0f;
float AS_ActionCamera::initialDeltaTimeStep = 1.0f;
float AS_ActionCamera::initialMaximumDeltaTime = 1.0f;

// Repeats the initialisers above, so a changed starting value has to be changed in both places.
ENG_STATIC_RESET([] {
    AS_ActionCamera::initialFixedTimeStep = 0.0f;
    AS_ActionCamera::initialDeltaTimeStep = 1.0f;
    AS_ActionCamera::initialMaximumDeltaTime = 1.0f;
});

namespace {

// Distance below which the collision ray uses a fixed length instead.
constexpr float kShortRay = 2.0f;
constexpr float kShortRayLength = 3.0f;
// The camera sits this far in z before the object it looks at.
constexpr float kLookAtZOffset = 0.05f;

}  // namespace

void AS_ActionCamera::Describe(eng::Schema& s) {
    s.Field("ActionPresets", ActionPresets);
    s.Field("PresetIndex", PresetIndex);
    s.Field("ObjectLookAt", ObjectLookAt);
    s.Field("ObjectFollowing", ObjectFollowing);
    s.Field("ObjectLookAtRoot", ObjectLookAtRoot);
    s.Field("PositionHit", PositionHit);
    s.Field("TimeDuration", TimeDuration);
    s.Field("SlowTimeDuration", SlowTimeDuration);
    s.Field("InAction", InAction);
    s.Field("Detected", Detected);
    s.Field("HitTarget", HitTarget);
    s.Field("Follow", Follow);
    s.Field("timeTemp", timeTemp);
    s.Field("slowtimeTemp", slowtimeTemp);
    s.Field("timeScaleTarget", timeScaleTarget);
    s.Field("cameraTemp", cameraTemp);
    s.Field("cams", cams);
    s.Field("Length", Length);
    s.Field("LengthOffset", LengthOffset);
    s.Field("IgnoreCameraLayer", IgnoreCameraLayer);
    s.Field("MainCamera", MainCamera);
    s.Field("CameraOffset", CameraOffset);
    s.Field("cameraPosition", cameraPosition);
    s.Field("LookAtOffset", LookAtOffset);
    s.Field("lookAtPosition", lookAtPosition);
    s.Static("initialFixedTimeStep", initialFixedTimeStep);
    s.Static("initialDeltaTimeStep", initialDeltaTimeStep);
    s.Static("initialMaximumDeltaTime", initialMaximumDeltaTime);
    s.Method("ac", &AS_ActionCamera::ac);
    s.Method("ActionBullet", &AS_ActionCamera::ActionBullet);
    s.Method("TimeSet", &AS_ActionCamera::TimeSet);
    s.Method("TimeSetNow", &AS_ActionCamera::TimeSetNow);
    s.Method("setTarget", &AS_ActionCamera::setTarget);
    s.Method("CameraActive", &AS_ActionCamera::CameraActive);
    s.Method("CameraRestore", &AS_ActionCamera::CameraRestore);
    s.Method("ClearTarget", &AS_ActionCamera::ClearTarget);
    s.Method("cameraCollision", &AS_ActionCamera::cameraCollision);
}

// Records the engine's time steps as they stand now, then schedules the binding in two scenes
// only. In other scenes nothing here gives the presets their camera, and their steps return early
// while ActionCam is null.
void AS_ActionCamera::Start() {
    initialFixedTimeStep = eng::Time::fixedDeltaTime();
    initialDeltaTimeStep = eng::Time::deltaTime();
    initialMaximumDeltaTime = eng::Time::maximumDeltaTime();
    const std::string scene = gameObject().scene() ? gameObject().scene()->name() : std::string();
    if (scene == L::SceneLevel1 || scene == L::SceneLevel4) Invoke("ac", L::AcDelay);
    // "Level6" binds nothing either.
}

void AS_ActionCamera::ac() {
    for (const auto& ref : ActionPresets)
        if (AS_ActionPreset* preset = ref.Get()) preset->Initialize(this);
    MainCamera = GetComponent<eng::Camera>();
}

AS_ActionPreset* AS_ActionCamera::GetPresets() {
    // Returns before a draw over zero entries and before indexing an empty list.
    if (ActionPresets.empty()) return nullptr;
    const int count = static_cast<int>(ActionPresets.size());
    // Drawn even when PresetIndex is valid, so each call with a non-empty list uses up one random
    // number. With three presets, index 1 picks the second, while -1 or 3 falls back to this draw.
    const int drawn = eng::Random::Range(0, count);
    // Any index outside the list draws at random (-1 is the configured form of "random").
    const int index = (PresetIndex < 0 || PresetIndex >= count) ? drawn : PresetIndex;
    return ActionPresets[static_cast<size_t>(index)].Get();
}

void AS_ActionCamera::ActionBullet(float actionduration) {
    TimeDuration = actionduration;
    // Stamped in real time, which slow motion does not stretch: at time scale 0.08 one game second
    // lasts 12.5 real seconds.
    timeTemp = static_cast<float>(eng::Time::realtimeSinceStartup());
    setTarget();
}

void AS_ActionCamera::SetLookAtPosition(eng::Vector3 pos) {
    // The object has to be dropped for the fixed point to hold, since cameraCollision copies a
    // live object's position over lookAtPosition.
    ObjectLookAt = nullptr;
    lookAtPosition = pos;
}

// Only records the target scale, duration and start time; the engine's time scale is changed by
// SlowmotionNow.
void AS_ActionCamera::Slowmotion(float timescale, float slowduration) {
    timeScaleTarget = timescale;
    SlowTimeDuration = slowduration;
    slowtimeTemp = static_cast<float>(eng::Time::realtimeSinceStartup());
}

void AS_ActionCamera::SlowmotionNow(float timescale, float slowduration) {
    Slowmotion(timescale, slowduration);
    eng::Time::SetTimeScale(timescale);
}

void AS_ActionCamera::TimeSet(float scale) { timeScaleTarget = scale; }

void AS_ActionCamera::TimeSetNow(float scale) {
    TimeSet(scale);
    eng::Time::SetTimeScale(scale);
}

void AS_ActionCamera::setTarget() {
    InAction = true;
    CameraActive();
    // Has to follow CameraActive, which disables every camera and listener it finds, this object's
    // own included.
    if (auto* cam = GetComponent<eng::Camera>()) cam->SetEnabled(true);
    if (auto* listener = GetComponent<eng::AudioListener>()) listener->SetEnabled(true);
}

void AS_ActionCamera::CameraActive() {
    // Presets call ActionBullet again at the hit while the action from the detection may still be
    // on. Saving a second time would record the switched-off states and lose the real ones.
    if (cameraTemp) return;
    cams = actioncam::SceneCameras();
    actioncam::SaveCameraStates(cams, cameraEnabledTemp, audiolistenerEnabledTemp);
    for (const auto& ref : cams) {
        eng::Camera* cam = ref.Get();
        if (!cam) continue;
        cam->SetEnabled(false);
        if (auto* listener = cam->GetComponent<eng::AudioListener>()) listener->SetEnabled(false);
    }
    cameraTemp = true;
}

void AS_ActionCamera::CameraRestore() {
    // Lets ClearTarget run when no action ever took the view, as when a bullet ends without
    // detecting anything.
    if (!cameraTemp) return;
    cameraTemp = false;
    cams = actioncam::SceneCameras();
    actioncam::RestoreCameraStates(cams, cameraEnabledTemp, audiolistenerEnabledTemp);
}

// Resetting Detected and HitTarget lets the next bullet be filmed, since presets skip their camera
// work while HitTarget is set. Time settings are left alone; OnBulletDestroy sets timeScaleTarget
// itself after this call.
void AS_ActionCamera::ClearTarget() {
    Follow = false;
    InAction = false;
    Detected = false;
    HitTarget = false;
    ObjectFollowing = nullptr;
    ObjectLookAt = nullptr;
    ObjectLookAtRoot = nullptr;
    LengthOffset = 0.0f;
    LookAtOffset = eng::Vector3{0.0f};
    CameraRestore();
}

// With blend the transform stays where it is and only cameraPosition takes the new point. The
// given position is a starting value: cameraCollision recomputes cameraPosition when an object is
// followed, and may move it again on a ray hit.
void AS_ActionCamera::SetPosition(eng::Vector3 position, bool blend) {
    cameraPosition = position;
    if (!blend) transform().SetPosition(position);
    if (eng::GameObject* look = ObjectLookAt.Get()) CameraOffset.z = look->transform().position().z - kLookAtZOffset;
    cameraCollision();
}

void AS_ActionCamera::cameraCollision() {
    if (eng::GameObject* look = ObjectLookAt.Get()) {
        lookAtPosition = look->transform().position();
        // Follow makes the looked-at object the followed one too, overriding whatever a preset
        // assigned. The assignment stays in ObjectFollowing after Follow is cleared.
        if (Follow) ObjectFollowing = look;
    }
    if (eng::GameObject* followed = ObjectFollowing.Get())
        cameraPosition = followed->transform().position() + eng::math::Normalized(CameraOffset) * (Length + LengthOffset);

    // Keep the camera in front of whatever stands between it and the point it looks at.
    const eng::Vector3 from = lookAtPosition + LookAtOffset;
    float length = eng::math::Distance(from, cameraPosition);
    // A distance of 1.5 is cast as 3, while 2.5 stays 2.5.
    if (length <= kShortRay) length = kShortRayLength;
    eng::RaycastHit hit;
    // The ray starts at the looked-at point and runs backwards along the camera's current facing,
    // so its result depends on the transform's rotation and not on the direction to
    // cameraPosition.
    if (eng::Physics::Raycast(from, -transform().forward(), hit, length)) {
        eng::GameObject* other = hit.collider ? &hit.collider->gameObject() : nullptr;
        // A hit on this object or on the ignored layer leaves cameraPosition as computed above.
        if (other && other != &gameObject() && other->layer() != IgnoreCameraLayer) cameraPosition = hit.point;
    }
}

eng::Vector3 AS_ActionCamera::Direction(eng::Vector3 a, eng::Vector3 b) { return eng::math::Normalized(a - b); }
