/*
 * Keeps one rifle current and passes the player's weapon commands on to it. Start hands the view
 * camera to the rifles and then makes the first switch from the saved index; later switches go
 * through the same SwitchGun(int). The commands look the rifle up through CurrentGun and do
 * nothing when it is null.
 */
#include "game/weapon/GunHanddle.h"

#include "engine/runtime/PlayerPrefs.h"
#include "game/core/SavedKeys.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/Gun.h"

ENG_REGISTER(GunHanddle);

eng::Ref<GunHanddle> GunHanddle::Static;
int GunHanddle::gunnumber = 5;
ENG_STATIC_RESET([] {
    GunHanddle::Static = nullptr;
    GunHanddle::gunnumber = 5;
});

void GunHanddle::Describe(eng::Schema& s) {
    s.Field("FPScamera", FPScamera);
    s.Field("Guns", Guns);
    s.Field("GunIndex", GunIndex);
    s.Field("CurrentGun", CurrentGun);
    s.Static("gunnumber", gunnumber);
    s.Method("SwitchGun", &GunHanddle::SwitchGunBinding);
    s.Method("Shoot", &GunHanddle::Shoot);
    s.Method("Zoom", &GunHanddle::Zoom);
    s.Method("Reload", &GunHanddle::Reload);
    s.Method("ZoomAdjust", &GunHanddle::ZoomAdjust);
    s.Method("HoldBreath", &GunHanddle::HoldBreath);
}

void GunHanddle::Awake() { Static = this; }

void GunHanddle::Start() {
    if (Guns.empty())
        for (Gun* g : gameObject().GetComponentsInChildren<Gun>(true)) Guns.emplace_back(g);
    eng::Camera* cam = FPScamera.Get();
    for (auto& ref : Guns)
        if (Gun* g = ref.Get()) {
            // fovTemp has to be filled before the switch below, because SetActive sets the
            // camera's field of view back to it and it starts at 0.
            if (cam) {
                g->NormalCamera = cam;
                g->fovTemp = cam->fieldOfView;
            }
        }
    gunnumber = eng::PlayerPrefs::GetInt(SavedKeys::LastId);
    SwitchGun(gunnumber);
}

void GunHanddle::SwitchGun(int index) {
    // Only a camera that exists and is disabled blocks the switch; without a camera it goes ahead.
    if (eng::Camera* cam = FPScamera.Get())
        if (!cam->enabled()) return;
    for (auto& ref : Guns)
        if (Gun* g = ref.Get()) g->SetActive(false);
    // An invalid index returns with GunIndex and CurrentGun unchanged, so Current() may still give
    // a rifle that was just deactivated.
    if (index < 0 || index >= static_cast<int>(Guns.size())) return;
    GunIndex = index;
    CurrentGun = Guns[static_cast<size_t>(index)];
    if (Gun* g = CurrentGun.Get()) g->SetActive(true);
}

void GunHanddle::SwitchGun() {
    int next = GunIndex + 1;
    // With 3 rifles, 2 leads to 3 and wraps to 0. With an empty list the 0 is rejected by
    // SwitchGun(int).
    if (next >= static_cast<int>(Guns.size())) next = 0;
    SwitchGun(next);
}

void GunHanddle::SwitchGunBinding(eng::Json index) {
    if (index.is_number_integer()) SwitchGun(index.get<int>());
    else SwitchGun();
}

Gun* GunHanddle::Current() const { return CurrentGun.Get(); }

void GunHanddle::Shoot() {
    if (Gun* g = Current()) g->Shoot();
}

void GunHanddle::Zoom() {
    // A rifle left current by an invalid switch is hidden: its scope cannot come up.
    if (Gun* g = Current())
        if (g->Active) g->Zoom();
}

void GunHanddle::Reload() {
    // Only state 0 may move to 3, so a running bolt or reload is not cut short.
    if (Gun* g = Current())
        if (g->gunState == 0) g->gunState = 3;
}

void GunHanddle::ZoomAdjust(int delta) {
    if (Gun* g = Current()) g->ZoomDelta(delta);
}

void GunHanddle::HoldBreath(int noiseMult) {
    if (Gun* g = Current())
        if (FPSController* view = g->FPSmotor.Get()) view->breathHolderValtarget = static_cast<float>(noiseMult);
}
