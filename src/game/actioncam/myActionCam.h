#pragma once
// myActionCam: the kill camera. It rides as the child "Camera" (tagged "myActionCam") of the
// cinematic bullet that the rifle fires for the mission-completing shot, and runs one fixed
// sequence of steps (delays in game seconds, so each is stretched by the slow motion before it):
//
//   switch    Start: every other camera and every listener off; time scale 0.01, physics step
//             0.001 s, maximum frame step 0.33333 s; bulletShow after 0.01, timescaleFunc after 0.03
//   creep     bulletShow: the bullet creeps along its forward, 100 units per game second
//   launch    timescaleFunc: the bullet's AS_Bullet is enabled (it flies); time scale 0.05
//   follow    every frame: distance to `enemy`; the clip "actionCamAnim" plays at 30 / distance
//   approach  first frame within 4 units: clip player off, camera detached from the bullet;
//             time scale 0.07; timescaleFunc2 after 0.03
//   recover   timescaleFunc2: time scale 0.7; setTimeBack after 1
//   settle    setTimeBack: physics step 0.03 s; normalGamePlay after 2
//   restore   normalGamePlay: CameraRestore (cameras back, camera removed, normal time)
//
// At time scale 0.01 the creep starts after 1 s and the launch comes after 3 s of real time.
//
// Collaborators: the rifle sets `enemy` after spawning the bullet; the target's head shot points
// the smoothlookAtCS on this object at its body; AS_Bullet is reached by type name only.
#include <vector>

#include "engine/render/RenderComponents.h"
#include "engine/runtime/Runtime.h"

class myActionCam : public eng::Behaviour {
    ENG_COMPONENT(myActionCam)
public:
    eng::Ref<eng::GameObject> enemy;  ///< what the rifle's aim ray hit
    float distance = 50.0f;           ///< m from this camera to `enemy`; 50 until measured
    bool once = false;                ///< the approach step has run
    bool startBool = false;           ///< the bullet is creeping forward
    std::vector<eng::Ref<eng::Camera>> cams;     ///< the scene's cameras at the switch
    std::vector<bool> cameraEnabledTemp;         ///< their enabled states before the switch
    std::vector<bool> audiolistenerEnabledTemp;  ///< their listeners' enabled states

    void Describe(eng::Schema& s) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Saves every camera's and listener's state; every other camera and every listener off.
    void CameraActive();
    /// Puts the saved states back (when the camera count is unchanged), removes this camera and
    /// restores normal time.
    void CameraRestore();

    // Scheduled steps.
    void bulletShow();
    void timescaleFunc();
    void timescaleFunc1();
    void timescaleFunc2();
    void setTimeBack();
    void normalGamePlay();

private:
    bool mRestored = false;  ///< CameraRestore ran (or the fallback in OnDestroy did)

    void Approach();
    static void SetTime(float scale, float physicsStep);
};
