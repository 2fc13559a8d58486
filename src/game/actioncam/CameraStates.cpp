/*
 * Takes a snapshot of which cameras and listeners are on, and writes it back later. The link
 * between the two is position alone: entry i of both flag lists belongs to camera i, so the order
 * of the camera list must be the same at save and restore.
 */
#include "game/actioncam/CameraStates.h"

#include "engine/audio/AudioListener.h"

namespace actioncam {

std::vector<eng::Ref<eng::Camera>> SceneCameras() {
    std::vector<eng::Ref<eng::Camera>> out;
    // Without a running engine the list stays empty, and RestoreCameraStates then returns false.
    if (eng::Engine* e = eng::Engine::Current())
        for (eng::Camera* c : e->FindObjectsOfType<eng::Camera>()) out.emplace_back(c);
    return out;
}

void SaveCameraStates(const std::vector<eng::Ref<eng::Camera>>& cams, std::vector<bool>& cameraEnabled,
                      std::vector<bool>& listenerEnabled) {
    // Overwrites any earlier snapshot and sizes both lists to the cameras, so a dead reference
    // keeps its slot as false and later indexes do not shift.
    cameraEnabled.assign(cams.size(), false);
    listenerEnabled.assign(cams.size(), false);
    for (size_t i = 0; i < cams.size(); ++i) {
        eng::Camera* cam = cams[i].Get();
        if (!cam) continue;
        cameraEnabled[i] = cam->enabled();
        if (auto* listener = cam->GetComponent<eng::AudioListener>()) listenerEnabled[i] = listener->enabled();
    }
}

bool RestoreCameraStates(const std::vector<eng::Ref<eng::Camera>>& cams, const std::vector<bool>& cameraEnabled,
                         const std::vector<bool>& listenerEnabled) {
    if (cams.empty() || cameraEnabled.size() != cams.size() || listenerEnabled.size() != cams.size()) return false;
    for (size_t i = 0; i < cams.size(); ++i) {
        eng::Camera* cam = cams[i].Get();
        if (!cam || cam->gameObject().IsDestroyPending()) continue;
        cam->SetEnabled(cameraEnabled[i]);
        if (auto* listener = cam->GetComponent<eng::AudioListener>()) listener->SetEnabled(listenerEnabled[i]);
    }
    return true;
}

}  // namespace actioncam
