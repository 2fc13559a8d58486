/*
 * Turns externally written yaw and pitch into a local rotation each frame, relative to the
 * rotation captured in Start.
 */
#include "game/weapon/MouseLooking.h"

#include "game/weapon/FPSController.h"

ENG_REGISTER(MouseLooking);

void MouseLooking::Describe(eng::Schema& s) {
    FPSController::DescribeLookSettings(s, *this);
    s.Field("noiseX", noiseX);
    s.Field("noiseY", noiseY);
    s.Field("Noise", Noise);
    s.Field("touch", touch);
    s.Field("rotationX", rotationX);
    s.Field("rotationY", rotationY);
    s.Field("rotationXtemp", rotationXtemp);
    s.Field("rotationYtemp", rotationYtemp);
    s.Field("stunY", stunY);
}

void MouseLooking::Start() { mStartRotation = transform().localRotation(); }

void MouseLooking::Update() {
    sensitivityY = sensitivityX;
    // Decays per frame, not per second: 10 becomes 9.5, then 9.025.
    stunY -= stunY / 20.0f;
    // Runs before the clamp, so a yaw of 365 restarts at 0, not at 5.
    if (rotationX >= 360.0f || rotationX <= -360.0f) {
        rotationX = 0.0f;
        rotationXtemp = 0.0f;
    }
    rotationX = FPSController::ClampAngle(rotationX, minimumX, maximumX);
    rotationY = FPSController::ClampAngle(rotationY, minimumY, maximumY);
    rotationYtemp = FPSController::ClampAngle(rotationYtemp, minimumY, maximumY);
    const eng::Quaternion yaw = eng::math::AngleAxis(rotationX, eng::math::Up());
    // The recoil is added after the clamp and can lift the view past maximumY. The negated axis
    // makes positive pitch look up.
    const eng::Quaternion pitch = eng::math::AngleAxis(rotationY + stunY, -eng::math::Right());
    transform().SetLocalRotation(mStartRotation * yaw * pitch);
}
