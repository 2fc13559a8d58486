#pragma once
// FPSController: the player's view controller, on the player object beside the weapon holder and
// the touch input controller.
//
// Every frame it turns the look pivot (`FPSmain`) by the look input the input controllers hand it
// in `mouseDirection`: the input moves the yaw and pitch targets at once, and the current angles
// follow a `delayMouse`-th of the remaining way per frame, times the time scale (so the view stands
// still while paused and follows slowly in slow motion). The rifle's recoil `stunY` is added to the
// pitch and loses a twentieth of itself per frame. Every physics step the camera kicks the rifle
// requests (`localCameraRotationOffset`) fade out and the view camera settles on its rest pose.
//
// It also shows or hides the weapon camera (`GunView`) and publishes how much the view camera
// turned since the last frame (`rotationDif`), which the rifle's sway follows. The player does not
// walk: movement input is stored in `direction` and moves nothing.
#include "engine/anim/CharacterMotor.h"
#include "engine/runtime/Runtime.h"

namespace eng {
class Camera;
}

class FPSController : public eng::Behaviour {
    ENG_COMPONENT(FPSController)
public:
    // -- configuration --
    eng::Ref<eng::CharacterMotor> motor;  ///< the player's motor; the one on this object when unset
    eng::Ref<eng::Camera> FPSCamera;      ///< view camera; the first camera below when unset
    eng::Ref<eng::GameObject> FPSmain;    ///< object turned by the look; this object when unset
    eng::Ref<eng::Camera> GunView;        ///< weapon camera drawing the rifle model
    float sensitivityX = 15.0f;           ///< degrees per unit of look input
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;             ///< yaw limits, degrees
    float maximumX = 360.0f;
    float minimumY = -60.0f;              ///< pitch limits, degrees
    float maximumY = 60.0f;
    float delayMouse = 3.0f;              ///< look smoothing divisor

    // -- written by others every frame --
    eng::Vector2 mouseDirection{0, 0};    ///< look input of this frame
    float sensitivityXMult = 1.0f;        ///< written by the rifle (zoomed or not)
    float sensitivityYMult = 1.0f;

    // -- state --
    float rotationX = 0.0f;               ///< current yaw, degrees
    float rotationY = 0.0f;               ///< current pitch, degrees (positive looks up)
    float rotationXtemp = 0.0f;           ///< yaw target
    float rotationYtemp = 0.0f;           ///< pitch target
    float stunY = 0.0f;                   ///< recoil pitch offset, degrees
    eng::Vector3 localCameraPositionTemp{0, 0, 0};         ///< view camera's local rest position
    eng::Quaternion localCameraRotationTemp{1, 0, 0, 0};   ///< view camera's local rest rotation
    eng::Vector3 localCameraRotationOffset{0, 0, 0};       ///< camera kick in Euler degrees; decays
    eng::Vector3 direction{0, 0, 0};      ///< last move input
    eng::Vector3 rotationDif{0, 0, 0};    ///< change of the view camera's world angles since last frame
    eng::Vector3 lastRotation{0, 0, 0};   ///< the view camera's world angles of the previous frame
    float breathHolderValtarget = 1.0f;   ///< breath factor target
    float breathHolderVal = 1.0f;         ///< breath factor (scales nothing visible)

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // -- operations --
    /// Enables or disables the weapon camera, when set.
    void HideGun(bool visible);
    void Aim(eng::Vector2 dir) { mouseDirection = dir; }
    void Stun(float val) { stunY = val; }
    void Holdbreath(float val) { breathHolderValtarget = val; }
    void CameraForceRotation(eng::Vector3 axis) { localCameraRotationOffset = axis; }
    /// Stores the move input; the player does not move.
    void Move(eng::Vector3 directionVector) { direction = directionVector; }
    /// Sets the motor's speed boost.
    void Boost(float mult);
    /// Does nothing: the player does not jump.
    void Jump(bool) {}

    /// Describes the look settings (sensitivities, limits, smoothing) of `look`, which carries
    /// fields of these names: this controller or the older MouseLooking.
    template <class Look>
    static void DescribeLookSettings(eng::Schema& s, Look& look) {
        s.Field("sensitivityX", look.sensitivityX);
        s.Field("sensitivityY", look.sensitivityY);
        s.Field("minimumX", look.minimumX);
        s.Field("maximumX", look.maximumX);
        s.Field("minimumY", look.minimumY);
        s.Field("maximumY", look.maximumY);
        s.Field("delayMouse", look.delayMouse);
    }

    /// An angle below -360 gets 360 added, then one above 360 gets 360 subtracted, then it is
    /// clamped to [min, max].
    static float ClampAngle(float angle, float min, float max) {
        if (angle < -360.0f) angle += 360.0f;
        if (angle > 360.0f) angle -= 360.0f;
        return angle < min ? min : (angle > max ? max : angle);
    }

    /// The view camera (FPSCamera) or null.
    eng::Camera* ViewCamera() const;
    /// The object the look turns.
    eng::GameObject& LookPivot() const;
    /// Turns the view at once to this yaw and pitch (current angles and targets; recoil cleared)
    /// and writes the pivot's rotation, so a shot in the same frame already aims there.
    void SetView(float yaw, float pitch);
    /// Writes the pivot's rotation from the current angles.
    void ApplyLook();
    /// The look pivot's rotation at zero yaw and pitch, in its parent's frame.
    eng::Quaternion PivotRest();
    /// Turns the view at once (as SetView) so that the view camera faces `worldPoint`, within the
    /// view limits. The camera may sit off the pivot, so the angles are refined from the camera's
    /// actual position. Returns how many degrees the camera still looks past the point (0 when
    /// the limits allow facing it).
    float FaceTowards(eng::Vector3 worldPoint);

private:
    eng::Quaternion mPivotRest{1, 0, 0, 0};  // rest rotation of the look pivot, taken at start
    bool mPivotRestTaken = false;
    void TakePivotRest();
};
