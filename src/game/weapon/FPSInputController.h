#pragma once
// FPSInputController: the touch controls of the gameplay screen, on the player object next to the
// weapon holder and the view controller.
//
// Every frame it reads four touch zones: the view drag zone turns the view (through the view
// controller's look input), the stick zone feeds the (motionless) movement input, a press on the
// fire zone fires and a release on the zoom zone toggles the scope. The on-screen buttons of the
// gameplay panel call the same operations (ShootbtnClick, ZoombtnClick, GunSwitchbtnClick), and so
// do the desktop controls. The zones are drawn in the overlay pass. It caps the frame rate at 60.
#include "engine/audio/AudioClip.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Runtime.h"
#include "game/weapon/TouchScreenVal.h"

class GunHanddle;
class FPSController;

class FPSInputController : public eng::Behaviour {
    ENG_COMPONENT(FPSInputController)
public:
    eng::Ref<GunHanddle> gunHanddle;     ///< found on the same object when created
    eng::Ref<FPSController> FPSmotor;    ///< found on the same object when created
    TouchScreenVal touchMove;            ///< stick zone
    TouchScreenVal touchAim;             ///< view drag zone
    TouchScreenVal touchShoot;           ///< fire zone
    TouchScreenVal touchZoom;            ///< zoom zone
    eng::Asset<eng::Texture> ImgButton;  ///< configured; not drawn here
    float TouchSensMult = 0.05f;         ///< look input per pixel of drag
    eng::Ref<eng::GameObject> camBG;     ///< where the zoom click plays
    eng::Asset<eng::AudioClip> zom;      ///< zoom click

    static constexpr int kTargetFrameRate = 60;

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    /// Fires the current rifle.
    void ShootbtnClick();
    /// Plays the zoom click at camBG, then toggles the scope of the current rifle.
    void ZoombtnClick();
    /// Switches to the next rifle.
    void GunSwitchbtnClick();

private:
    void PlayZoomClick();
};
