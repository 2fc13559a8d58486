/*
 * Turns accumulated look input into a smoothed yaw and pitch and writes them, with recoil, to a
 * pivot object. Input first moves the target angles; Update then pulls the current angles after
 * them, limits both and calls ApplyLook, the one place that rotates the pivot. SetView and
 * FaceTowards bypass the smoothing and go through the same ApplyLook. FixedUpdate works on the
 * camera's own local pose instead, adding bob and fading kicks, so the two kinds of motion do not
 * overwrite each other.
 */
#include "game/weapon/FPSController.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/RenderComponents.h"

ENG_REGISTER(FPSController);

namespace {
constexpr float kStunDecay = 1.0f / 20.0f;   // share of the recoil lost per frame
constexpr float kBreathFollow = 0.1f;        // share of the way to the breath target per frame
constexpr float kSettleRate = 3.0f;          // camera settle, per second of fixed step
constexpr int kFaceRounds = 8;               // refinements of FaceTowards

/// Yaw and pitch, in degrees, of a direction in the look pivot's rest frame.
void Angles(eng::Vector3 d, float& yaw, float& pitch) {
    // Yaw is 0 along +z and grows towards +x, so (1, 0, 1) gives yaw 45 and pitch 0. Pitch is
    // positive upwards.
    yaw = std::atan2(d.x, d.z) * eng::math::kRad2Deg;
    pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * eng::math::kRad2Deg;
}

// Differences take the short way round each axis: from 359 to 1 degree is 2, not -358, which would
// make the rifle's sway jump.
eng::Vector3 WrappedDelta(eng::Vector3 now, eng::Vector3 before) {
    return {eng::math::DeltaAngle(before.x, now.x), eng::math::DeltaAngle(before.y, now.y),
            eng::math::DeltaAngle(before.z, now.z)};
}
}  // namespace

void FPSController::Describe(eng::Schema& s) {
    s.Field("motor", motor);
    s.Field("mouseDirection", mouseDirection);
    s.Field("FPSCamera", FPSCamera);
    s.Field("FPSmain", FPSmain);
    s.Field("GunView", GunView);
    s.Field("sensitivityXMult", sensitivityXMult);
    s.Field("sensitivityYMult", sensitivityYMult);
    DescribeLookSettings(s, *this);
    s.Field("rotationX", rotationX);
    s.Field("rotationY", rotationY);
    s.Field("rotationXtemp", rotationXtemp);
    s.Field("rotationYtemp", rotationYtemp);
    s.Field("stunY", stunY);
    s.Field("localCameraPositionTemp", localCameraPositionTemp);
    s.Field("localCameraRotationTemp", localCameraRotationTemp);
    s.Field("localCameraRotationOffset", localCameraRotationOffset);
    s.Field("direction", direction);
    s.Field("rotationDif", rotationDif);
    s.Field("lastRotation", lastRotation);
    s.Field("breathHolderValtarget", breathHolderValtarget);
    s.Field("breathHolderVal", breathHolderVal);
    s.Method("HideGun", &FPSController::HideGun);
    s.Method("Stun", &FPSController::Stun);
    s.Method("Holdbreath", &FPSController::Holdbreath);
    s.Method("Boost", &FPSController::Boost);
    s.Method("Jump", &FPSController::Jump);
}

void FPSController::Awake() {
    if (!motor) motor = GetComponent<eng::CharacterMotor>();
}

eng::Camera* FPSController::ViewCamera() const { return FPSCamera.Get(); }

eng::GameObject& FPSController::LookPivot() const {
    eng::GameObject* pivot = FPSmain.Get();
    return pivot ? *pivot : gameObject();
}

void FPSController::TakePivotRest() {
    // The rest rotation is captured once, before the first look is written. Capturing it again
    // later would include the current yaw and pitch, and each ApplyLook would then add them a
    // second time.
    if (mPivotRestTaken) return;
    mPivotRestTaken = true;
    mPivotRest = LookPivot().transform().localRotation();
}

eng::Quaternion FPSController::PivotRest() {
    TakePivotRest();
    return mPivotRest;
}

void FPSController::Start() {
    if (!FPSCamera) FPSCamera = GetComponentInChildren<eng::Camera>(true);
    if (eng::Camera* cam = FPSCamera.Get()) {
        localCameraPositionTemp = cam->transform().localPosition();
        localCameraRotationTemp = cam->transform().localRotation();
        lastRotation = cam->transform().eulerAngles();
    }
    // The flag is OR-ed in so that other constraints on the body stay. Physics must not turn the
    // body while the look drives the rotation.
    if (auto* body = GetComponent<eng::Rigidbody>()) body->constraints |= eng::RigidbodyConstraints::FreezeRotation;
    TakePivotRest();
}

// Despite the name, true shows the weapon camera and false hides it.
void FPSController::HideGun(bool visible) {
    if (eng::Camera* cam = GunView.Get()) cam->SetEnabled(visible);
}

void FPSController::Boost(float mult) {
    if (eng::CharacterMotor* m = motor.Get()) m->speedBoost = mult;
}

void FPSController::ApplyLook() {
    // SetView may get here before Start has run, so the rest pose is secured first.
    TakePivotRest();
    const eng::Quaternion yaw = eng::math::AngleAxis(rotationX, eng::math::Up());
    // Turning about the negative right axis makes a positive pitch look up. Recoil is added only
    // here, after the limits, so it never alters rotationY: pitch 60 with stunY 5 shows as 65.
    const eng::Quaternion pitch = eng::math::AngleAxis(rotationY + stunY, -eng::math::Right());
    // Yaw stands left of pitch, so turning stays about the rest frame's up axis however far the
    // view is tilted.
    LookPivot().transform().SetLocalRotation(mPivotRest * yaw * pitch);
}

void FPSController::SetView(float yaw, float pitch) {
    // Current angle and target change together; with an old target left behind, the next Update
    // would start drifting back to it.
    rotationX = rotationXtemp = yaw;
    rotationY = rotationYtemp = pitch;
    stunY = 0.0f;
    ApplyLook();
}

float FPSController::FaceTowards(eng::Vector3 worldPoint) {
    eng::Camera* cam = FPSCamera.Get();
    // Without a camera there is nothing to measure, so the largest possible error is returned and
    // the view is left alone.
    if (!cam) return 180.0f;
    eng::Transform& pivot = LookPivot().transform();
    float yaw = rotationX, pitch = rotationY, off = 180.0f;
    // Turning the pivot also moves a camera that sits off its centre, which changes the direction
    // to the point. Each round therefore applies the angles and measures again.
    for (int round = 0; round < kFaceRounds; ++round) {
        SetView(yaw, pitch);
        const eng::Transform* parent = pivot.parent();
        const eng::Quaternion toRest =
            glm::inverse((parent ? parent->rotation() : eng::math::Identity()) * PivotRest());
        const eng::Transform& ct = cam->transform();
        float wantYaw, wantPitch, haveYaw, havePitch;
        Angles(toRest * eng::math::Normalized(worldPoint - ct.position()), wantYaw, wantPitch);
        Angles(toRest * ct.forward(), haveYaw, havePitch);
        const float dYaw = eng::math::DeltaAngle(haveYaw, wantYaw), dPitch = wantPitch - havePitch;
        off = std::max(std::fabs(dYaw), std::fabs(dPitch));
        // The measured error is added to the pivot's angle because the camera can have a rotation
        // of its own: with pivot yaw 10, camera yaw 12 and wanted yaw 20, the pivot goes to 18.
        yaw = ClampAngle(yaw + dYaw, minimumX, maximumX);
        pitch = ClampAngle(pitch + dPitch, minimumY, maximumY);
    }
    SetView(yaw, pitch);
    return off;
}

void FPSController::Update() {
    const float dt = eng::Time::deltaTime();
    // The boost eases back to 1 by a share dt of the gap: 2.0 becomes 1.98 after a frame of 0.02
    // s.
    if (eng::CharacterMotor* m = motor.Get()) m->speedBoost += (1.0f - m->speedBoost) * dt;

    // Look input is a distance moved in this frame, so it is not scaled by dt. An input of 0.5 at
    // sensitivity 15 and multiplier 1 moves the target 7.5 degrees.
    rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult;
    rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult;
    stunY -= stunY * kStunDecay;

    const float timeScale = eng::Time::timeScale();
    // Guards the division. With divisor 3 and time scale 1, an angle of 0 with target 9 goes to 3,
    // then 5.
    if (delayMouse != 0.0f) {
        rotationX += (rotationXtemp - rotationX) / delayMouse * timeScale;
        rotationY += (rotationYtemp - rotationY) / delayMouse * timeScale;
    }

    // A target beyond a limit is pulled back together with the angle, so turning back acts at once.
    if (rotationX >= maximumX) rotationX = rotationXtemp = maximumX;
    else if (rotationX <= minimumX) rotationX = rotationXtemp = minimumX;
    // Pitch 58 with target 70 and divisor 3 steps to 62, and then both values become 60.
    if (rotationY >= maximumY) rotationY = rotationYtemp = maximumY;
    else if (rotationY <= minimumY) rotationY = rotationYtemp = minimumY;
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);

    ApplyLook();

    breathHolderVal += (breathHolderValtarget - breathHolderVal) * kBreathFollow;

    if (eng::Camera* cam = FPSCamera.Get()) {
        const eng::Vector3 now = cam->transform().eulerAngles();
        // Read after ApplyLook, so the difference includes the turn made in this frame.
        rotationDif = WrappedDelta(now, lastRotation);
        lastRotation = now;
    }
}

void FPSController::FixedUpdate() {
    eng::Camera* cam = FPSCamera.Get();
    if (!cam) return;
    const eng::CharacterMotor* m = motor.Get();
    const float speed = m ? glm::length(m->velocity) * 0.5f : 0.0f;
    // At frequency 0 the sine is 0 and the cosine 1, so a standing player gets a constant target
    // 0.3 above the stored position, without bobbing.
    float amplitude = 1.0f, frequency = 0.0f;
    if (speed > 3.0f) {
        amplitude = 2.0f;
        frequency = 1.8f;
    } else if (speed > 1.0f) {
        amplitude = 1.0f;
        frequency = 1.0f;
    }
    const float dt = eng::Time::deltaTime();
    // Capped at 1 so that a long step lands on the target instead of overshooting it.
    const float follow = std::min(1.0f, dt * kSettleRate);
    localCameraRotationOffset = eng::math::Lerp(localCameraRotationOffset, eng::Vector3{0, 0, 0}, follow);

    const float t = static_cast<float>(eng::Time::fixedTime());
    eng::Transform& ct = cam->transform();
    const eng::Vector3 target =
        localCameraPositionTemp + eng::Vector3{std::sin(t * 5.0f * frequency) * 0.2f * amplitude,
                                               std::cos(t * 10.0f * frequency) * 0.3f * amplitude, 0.0f};
    ct.SetLocalPosition(eng::math::Lerp(ct.localPosition(), target, follow));
    const eng::Quaternion rest =
        eng::math::Euler(eng::math::EulerAngles(localCameraRotationTemp) + localCameraRotationOffset);
    ct.SetLocalRotation(eng::math::Slerp(ct.localRotation(), rest, dt * kSettleRate));
}
