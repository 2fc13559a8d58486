#pragma once
// MouseLooking: an older look component that reads no input. Whatever writes its yaw and pitch
// (rotationX, rotationY) sees them clamped and applied to its object on top of the object's start
// rotation, with a recoil offset that decays by a twentieth per frame. Scenes that use
// FPSController do not carry it (the two would fight over the view).
#include "engine/runtime/Runtime.h"
#include "game/weapon/TouchScreenVal.h"

class MouseLooking : public eng::Behaviour {
    ENG_COMPONENT(MouseLooking)
public:
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;  ///< follows sensitivityX every frame
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float delayMouse = 3.0f;
    float noiseX = 0.1f;
    float noiseY = 0.1f;
    bool Noise = false;
    TouchScreenVal touch;        ///< configured; never read
    float rotationX = 0.0f;      ///< yaw, degrees
    float rotationY = 0.0f;      ///< pitch, degrees (positive looks up)
    float rotationXtemp = 0.0f;
    float rotationYtemp = 0.0f;
    float stunY = 0.0f;          ///< recoil pitch offset, degrees

    void Describe(eng::Schema& s) override;
    void Start() override;
    void Update() override;

private:
    eng::Quaternion mStartRotation{1, 0, 0, 0};
};
