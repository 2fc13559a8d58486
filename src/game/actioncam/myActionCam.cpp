#include "game/actioncam/myActionCam.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioListener.h"
#include "game/actioncam/ActionCamLiterals.h"
#include "game/actioncam/CameraStates.h"

ENG_REGISTER(myActionCam);

namespace L = ActionCamLiterals;

void myActionCam::Describe(eng::Schema& s) {
    s.Field("enemy", enemy);
    s.Field("distance", distance);
    s.Field("once", once);
    s.Field("startBool", startBool);
    s.Field("cams", cams);
    s.Method("CameraActive", &myActionCam::CameraActive);
    s.Method("CameraRestore", &myActionCam::CameraRestore);
    s.Method("bulletShow", &myActionCam::bulletShow);
    s.Method("timescaleFunc", &myActionCam::timescaleFunc);
    s.Method("timescaleFunc1", &myActionCam::timescaleFunc1);
    s.Method("timescaleFunc2", &myActionCam::timescaleFunc2);
    s.Method("setTimeBack", &myActionCam::setTimeBack);
    s.Method("normalGamePlay", &myActionCam::normalGamePlay);
}

void myActionCam::SetTime(float scale, float physicsStep) {
    eng::Time::SetTimeScale(scale);
    eng::Time::SetFixedDeltaTime(physicsStep);
}

// -- switch --
void myActionCam::Start() {
    eng::Time::SetMaximumDeltaTime(L::SwitchMaximumFrameStep);
    once = false;
    startBool = false;
    CameraActive();
    distance = L::UnmeasuredDistance;
    SetTime(L::SwitchTimeScale, L::SlowPhysicsStep);
    Invoke("bulletShow", L::BulletShowDelay);
    Invoke("timescaleFunc", L::LaunchDelay);
}

void myActionCam::Update() {
    eng::Transform* bullet = transform().parent();
    // creep: the bullet is still frozen in its template; it is pushed along by hand.
    if (startBool && bullet) bullet->Translate(bullet->forward() * (L::CreepSpeed * eng::Time::deltaTime()), eng::ESpace::World);

    // follow
    if (eng::GameObject* target = enemy.Get()) distance = eng::math::Distance(transform().position(), target->transform().position());
    if (once) return;
    if (auto* player = GetComponent<eng::Animation>(); player && player->enabled()) {
        player->Play(L::KillCamClip);
        // The clip speeds up as the target nears; at distance 0 the approach below takes over.
        if (eng::AnimationState* state = player->State(L::KillCamClip); state && distance > 0.0f)
            state->speed = L::ClipSpeedDistance / distance;
    }

    if (distance <= L::ApproachDistance) Approach();
}

// -- approach --
void myActionCam::Approach() {
    if (auto* player = GetComponent<eng::Animation>()) player->SetEnabled(false);
    transform().DetachFromParent();
    SetTime(L::ApproachTimeScale, L::SlowPhysicsStep);
    Invoke("timescaleFunc2", L::RecoverDelay);
    once = true;
}

void myActionCam::CameraActive() {
    cams = actioncam::SceneCameras();
    actioncam::SaveCameraStates(cams, cameraEnabledTemp, audiolistenerEnabledTemp);
    for (const auto& ref : cams) {
        eng::Camera* cam = ref.Get();
        if (!cam) continue;
        if (!cam->CompareTag(L::KillCamTag)) cam->SetEnabled(false);
        if (auto* listener = cam->GetComponent<eng::AudioListener>()) listener->SetEnabled(false);
    }
}

void myActionCam::CameraRestore() {
    cams = actioncam::SceneCameras();
    actioncam::RestoreCameraStates(cams, cameraEnabledTemp, audiolistenerEnabledTemp);
    mRestored = true;
    eng::Destroy(&gameObject());
    SetTime(L::NormalTimeScale, L::NormalPhysicsStep);
    eng::Time::SetMaximumDeltaTime(L::RestoreMaximumFrameStep);
}

// -- creep --
void myActionCam::bulletShow() { startBool = true; }

// -- launch --
void myActionCam::timescaleFunc() {
    if (eng::Transform* bullet = transform().parent())
        if (eng::Component* flight = bullet->gameObject().GetComponentByName(L::BulletType))
            flight->SetEnabled(true);
    startBool = false;
    SetTime(L::LaunchTimeScale, L::SlowPhysicsStep);
}

// Scheduled by nothing in the sequence; kept as a bindable step with the approach's numbers.
void myActionCam::timescaleFunc1() { SetTime(L::ApproachTimeScale, L::SlowPhysicsStep); }

// -- recover --
void myActionCam::timescaleFunc2() {
    SetTime(L::RecoverTimeScale, L::SlowPhysicsStep);
    Invoke("setTimeBack", L::SettleDelay);
}

// -- settle --
void myActionCam::setTimeBack() {
    eng::Time::SetFixedDeltaTime(L::NormalPhysicsStep);
    Invoke("normalGamePlay", L::RestoreDelay);
}

// -- restore --
void myActionCam::normalGamePlay() { CameraRestore(); }

void myActionCam::OnDestroy() {
    // The camera can go down with its bullet before the approach (a long frame carries the bullet
    // past the 4-unit mark and into the target in one step, or it hits something else first), or
    // with the scene. Without this the game would stay in slow motion with every view switched off.
    if (mRestored || !HasStarted()) return;
    mRestored = true;
    // Only a destroy inside the running scene marks objects pending; a scene switch tears the
    // cameras down itself, so they are left alone then.
    if (gameObject().IsDestroyPending())
        actioncam::RestoreCameraStates(actioncam::SceneCameras(), cameraEnabledTemp, audiolistenerEnabledTemp);
    SetTime(L::NormalTimeScale, L::NormalPhysicsStep);
    eng::Time::SetMaximumDeltaTime(L::RestoreMaximumFrameStep);
}
