/*
 * Polls touch zones once per frame and forwards them to the view controller and the weapon holder
 * on the same object. Drags are passed on as values that replace the previous frame's input, while
 * taps end in the same click methods that buttons and keys use. Either component may be absent;
 * its calls are then skipped.
 */
#include "game/weapon/FPSInputController.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/core/SavedKeys.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/GunHanddle.h"

ENG_REGISTER(FPSInputController);

void FPSInputController::Describe(eng::Schema& s) {
    s.Field("gunHanddle", gunHanddle);
    s.Field("FPSmotor", FPSmotor);
    s.Field("touchMove", touchMove);
    s.Field("touchAim", touchAim);
    s.Field("touchShoot", touchShoot);
    s.Field("touchZoom", touchZoom);
    s.Field("ImgButton", ImgButton);
    s.Field("TouchSensMult", TouchSensMult);
    s.Field("camBG", camBG);
    s.Field("zom", zom);
    s.Method("ShootbtnClick", &FPSInputController::ShootbtnClick);
    s.Method("ZoombtnClick", &FPSInputController::ZoombtnClick);
    s.Method("GunSwitchbtnClick", &FPSInputController::GunSwitchbtnClick);
}

void FPSInputController::Awake() {
    gunHanddle = GetComponent<GunHanddle>();
    FPSmotor = GetComponent<FPSController>();
}

void FPSInputController::Start() { eng::Time::SetTargetFrameRate(kTargetFrameRate); }

void FPSInputController::Update() {
    FPSController* view = FPSmotor.Get();
    const eng::Vector2 d = touchAim.OnDragDirection(true);
    // Aim overwrites the look input, so additions by other input sources have to come after this
    // call. The vertical drag is negated; 20 pixels to the right at 0.05 give 1.0.
    if (view) view->Aim({d.x * TouchSensMult, -(d.y * TouchSensMult)});
    const eng::Vector2 m = touchMove.OnTouchDirection(false);
    if (view) view->Move({m.x, 0.0f, m.y});
    if (touchShoot.OnTouchPress()) ShootbtnClick();
    if (touchZoom.OnTouchRelease()) ZoombtnClick();
}

void FPSInputController::OnGUI() {
    touchMove.Draw();
    touchAim.Draw();
    touchShoot.Draw();
    touchZoom.Draw();
}

void FPSInputController::ShootbtnClick() {
    if (GunHanddle* holder = gunHanddle.Get()) holder->Shoot();
}

void FPSInputController::PlayZoomClick() {
    eng::GameObject* at = camBG.Get();
    // Needs both the clip and the object that gives its position. The volume is read at each
    // click, so a changed sound setting applies at once.
    if (zom && at) eng::AudioSource::PlayClipAtPoint(zom, at->transform().position(), eng::PlayerPrefs::GetFloat(SavedKeys::Sound));
}

void FPSInputController::ZoombtnClick() {
    PlayZoomClick();
    if (GunHanddle* holder = gunHanddle.Get()) holder->Zoom();
}

void FPSInputController::GunSwitchbtnClick() {
    if (GunHanddle* holder = gunHanddle.Get()) holder->SwitchGun();
}
