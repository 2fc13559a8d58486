#include "game/weapon/DesktopControls.h"

#include <cmath>
#include <cstdlib>

#include "engine/input/Input.h"
#include "game/mission/GamePlayManager.h"
#include "game/weapon/FPSController.h"
#include "game/weapon/FPSInputController.h"
#include "game/weapon/GunHanddle.h"

ENG_REGISTER(DesktopControls);

bool DesktopControls::mouseLook = true;

namespace {
// The scheme is decided once per process, when the first player rig wakes up; a test or the app
// may set mouseLook afterwards.
bool sDecided = false;
ENG_STATIC_RESET([] {
    DesktopControls::mouseLook = true;
    sDecided = false;
});

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kBreathHeld = 0;
constexpr int kBreathFree = 1;
}  // namespace

void DesktopControls::UseScheme(bool touchScheme) {
    mouseLook = !touchScheme;
    sDecided = true;
}

void DesktopControls::Describe(eng::Schema& s) {
    s.Field("MouseSensMult", MouseSensMult);
    s.Static("mouseLook", mouseLook);
}

void DesktopControls::Awake() {
    if (!sDecided) {
        sDecided = true;
        mouseLook = !eng::Application::isHeadless() && !eng::Input::mouseAsTouch();
    }
    mInput = GetComponent<FPSInputController>();
    mHolder = GetComponent<GunHanddle>();
    mView = GetComponent<FPSController>();
}

bool DesktopControls::WantsCapturedCursor() {
    return mouseLook && GamePlayManager::gamePlayBool && !GamePlayManager::isPaused && !GamePlayManager::isMFailed &&
           !GamePlayManager::isMCleared;
}

void DesktopControls::Update() {
    // On a desktop window the scheme decides what the mouse is: a pointer that looks, or a finger.
    if (!eng::Application::isHeadless() && (!mApplied || mAppliedMouseLook != mouseLook)) {
        eng::Input::SetMouseAsTouch(!mouseLook);
        mApplied = true;
        mAppliedMouseLook = mouseLook;
    }

    FPSInputController* input = mInput.Get();
    GunHanddle* holder = mHolder.Get();

    if (eng::Input::GetKeyDown(eng::KeyCode::Q) && input) input->GunSwitchbtnClick();
    if (holder) {
        if (eng::Input::GetKeyDown(eng::KeyCode::LeftShift)) holder->HoldBreath(kBreathHeld);
        if (eng::Input::GetKeyUp(eng::KeyCode::LeftShift)) holder->HoldBreath(kBreathFree);
    }

    if (!WantsCapturedCursor()) return;
    if (FPSController* view = mView.Get()) {
        // Added to the touch controller's look input of this frame; mouse up looks up.
        // The touch controller writes the look input first each frame (it comes earlier on the
        // rig); without one the mouse is the only input.
        const eng::Vector2 look = eng::Input::mouseRelativeDelta() * MouseSensMult;
        if (input) view->mouseDirection += look;
        else view->mouseDirection = look;
    }
    if (eng::Input::GetMouseButtonDown(kLeftButton) && input) input->ShootbtnClick();
    if (eng::Input::GetMouseButtonDown(kRightButton) && input) input->ZoombtnClick();
    const float wheel = eng::Input::mouseScrollDelta().y;
    if (holder && wheel != 0.0f) {
        // One zoom step per wheel notch (a fraction of a notch from a touchpad still counts as one).
        int steps = static_cast<int>(std::lround(wheel));
        if (steps == 0) steps = wheel > 0 ? 1 : -1;
        for (int i = 0; i < std::abs(steps); ++i) holder->ZoomAdjust(steps > 0 ? 1 : -1);
    }
}
