#pragma once
// Saving and restoring which cameras (and their audio listeners) are on, by index, for the kill
// camera and the scene action camera. "Every camera in the scene" means every Camera component on
// an active object, enabled or not, in scene order; that list is taken again when restoring, and
// the saved states go back only when it still has the same length.
#include <vector>

#include "engine/render/RenderComponents.h"
#include "engine/runtime/Runtime.h"

namespace actioncam {

/// Every camera on an active object (enabled or not), in scene order.
std::vector<eng::Ref<eng::Camera>> SceneCameras();

/// Records each camera's enabled state and its listener's (false when it has none).
void SaveCameraStates(const std::vector<eng::Ref<eng::Camera>>& cams, std::vector<bool>& cameraEnabled,
                      std::vector<bool>& listenerEnabled);

/// Gives every camera in `cams` and its listener the saved state of the same index. Nothing happens
/// (false) when the saved lists are empty or their length differs from `cams`. Cameras on objects
/// that are being destroyed are skipped: switching them on now would register a camera that is
/// about to vanish.
bool RestoreCameraStates(const std::vector<eng::Ref<eng::Camera>>& cams, const std::vector<bool>& cameraEnabled,
                         const std::vector<bool>& listenerEnabled);

}  // namespace actioncam
