#pragma once
// DesktopControls: mouse and keyboard play on a desktop, on the player object beside the touch
// controls. They call the same operations as the on-screen controls:
//   relative mouse motion   turns the view (as a drag of the view zone would)
//   left button             fires                     right button   raises or lowers the scope
//   wheel                   steps the zoom             left shift     holds the breath while held
//   Q                       switches rifles            (Escape pauses: the mission manager's key)
//
// `mouseLook` chooses the scheme: on, the mouse looks and fires; off, the mouse acts as a finger on
// the touch zones (the engine's mouse-as-touch). The desktop app sets it through its scheme hook
// (UseScheme; off with --touch); otherwise it starts on for a desktop run and off headless or when
// the mouse already acts as a finger. The keys work in both schemes; real touches always work. The mouse only looks and fires while a mission runs and
// is neither paused nor over, so the cursor is free for the panels' buttons otherwise
// (WantsCapturedCursor tells the window when to capture it).
#include "engine/runtime/Runtime.h"

class FPSInputController;
class GunHanddle;
class FPSController;

class DesktopControls : public eng::Behaviour {
    ENG_COMPONENT(DesktopControls)
public:
    /// The mouse-look scheme is on (see above).
    static bool mouseLook;

    float MouseSensMult = 0.01f;  ///< look input per pixel of relative mouse motion

    void Describe(eng::Schema& s) override;
    void Awake() override;
    void Update() override;

    /// The scheme a desktop run starts with (touch: the mouse is a finger); decides it for the process.
    static void UseScheme(bool touchScheme);
    /// True while the mouse-look scheme should hold the cursor (a mission runs, not paused or over).
    static bool WantsCapturedCursor();

private:
    eng::Ref<FPSInputController> mInput;
    eng::Ref<GunHanddle> mHolder;
    eng::Ref<FPSController> mView;
    bool mAppliedMouseLook = false;
    bool mApplied = false;
};
