#include "game/weapon/zoomcontroller.h"

#include "engine/input/Input.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Screen.h"
#include "game/mission/GamePlayManager.h"
#include "game/mission/MissionPeers.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"
#include "game/weapon/WeaponLiterals.h"

ENG_REGISTER(zoomcontroller);

namespace {
// Dial pictures by angle: at most 7 degrees low, at most 15 middle, above that high (going up);
// at least 17 high, at least 8 middle, below that low (going down). Angles are multiples of 3, so
// both rules pick the same picture for every angle the dial reaches.
constexpr int kLowUpTo = 7;
constexpr int kMiddleUpTo = 15;
constexpr int kHighFrom = 17;
constexpr int kMiddleFrom = 8;
}  // namespace

void zoomcontroller::Describe(eng::Schema& s) {
    s.Field("zoom", zoom);
    s.Field("xx", xx);
    s.Field("x2", x2);
    s.Field("x3", x3);
    s.Field("x4", x4);
    s.Field("rotAngle", rotAngle);
    s.Field("pivotPoint", pivotPoint);
    s.Field("AreaTouch", AreaTouch);
    s.Method("Turn", &zoomcontroller::Turn);
}

void zoomcontroller::DisableRifle() {
    if (Gun* g = zoom.Get()) g->SetEnabled(false);
}

void zoomcontroller::OnEnable() { DisableRifle(); }

void zoomcontroller::Start() {
    const int index = GunHanddle::gunnumber;
    if (index >= 0 && index < static_cast<int>(WeaponLiterals::RifleNames.size()))
        if (eng::GameObject* rifle = eng::GameObject::Find(WeaponLiterals::RifleNames[static_cast<size_t>(index)]))
            zoom = rifle->GetComponent<Gun>();
    const float W = static_cast<float>(eng::Screen::width());
    const float H = static_cast<float>(eng::Screen::height());
    AreaTouch = {W * 0.7f, H * 0.1f, W * 0.2f, W * 0.15f};
    if (!xx) xx = x2;
    DisableRifle();
}

void zoomcontroller::Turn(int direction) {
    if (direction > 0) {
        if (rotAngle > kMaxBeforeStep) return;
        rotAngle += kStep;
        xx = rotAngle <= kLowUpTo ? x2 : (rotAngle <= kMiddleUpTo ? x3 : x4);
        if (Gun* g = zoom.Get()) g->ZoomDelta(1);
    } else {
        if (rotAngle - kStep < 0) return;
        rotAngle -= kStep;
        xx = rotAngle >= kHighFrom ? x4 : (rotAngle >= kMiddleFrom ? x3 : x2);
        if (Gun* g = zoom.Get()) g->ZoomDelta(-1);
    }
}

void zoomcontroller::Update() {
    const int H = eng::Screen::height();
    for (const eng::Touch& t : eng::Input::touches()) {
        if (t.phase != eng::ETouchPhase::Moved) continue;
        const float y = static_cast<float>(H) - t.position.y;  // the area is in overlay pixels
        if (t.position.x < AreaTouch.x || t.position.x > AreaTouch.x + AreaTouch.width || y < AreaTouch.y ||
            y > AreaTouch.y + AreaTouch.height)
            continue;
        // The delta is the raw touch motion (y up): right and down turns up, left and up turns down.
        if (t.deltaPosition.x > 0 && t.deltaPosition.y < 0) Turn(1);
        else if (t.deltaPosition.x < 0 && t.deltaPosition.y > 0) Turn(-1);
    }
}

void zoomcontroller::OnGUI() {
    if (mission::ReadRunFlag(WeaponLiterals::TargetEscapedFlag)) return;
    if (eng::GameObject::Find(WeaponLiterals::KillCameraObject)) return;
    if (GamePlayManager::isPaused || GamePlayManager::isMFailed || GamePlayManager::isMCleared) return;
    if (!Gun::Zooming) return;
    const int W = eng::Screen::width(), H = eng::Screen::height();
    pivotPoint = {static_cast<float>(W / 2), static_cast<float>(H / 2)};
    eng::GUIUtility::RotateAroundPivot(static_cast<float>(rotAngle), pivotPoint);
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    eng::GUI::DrawTexture({w * 0.44f, h * 0.05f, w * 0.4f, w * 0.4f}, xx);
}
