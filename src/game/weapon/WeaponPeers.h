#pragma once
// How the rifles and the touch controls reach components of the layers built beside or after them
// (the target hit handling, the kill camera, the scene action camera): by registered type name and
// by the fields those components list in their Describe. Nothing here needs their headers.
//
//   Hit_Body         field "totalHit" (int): hits the target has taken
//   myActionCam      field "enemy" (object): what the aim ray hit
//   AS_ActionCamera  fields "PresetIndex" (int) and "ActionPresets" (list)
#include <optional>
#include <string>

#include "engine/runtime/Runtime.h"

namespace weapon {

/// The first component with this registered type name on an active object, in scene order.
eng::Component* FirstActiveComponent(const std::string& type);
/// An int field by name; `fallback` when the component lists none of that name.
int ReadIntField(eng::Component& c, const std::string& field, int fallback);
/// An int field by name, or nothing when absent or not a whole number.
std::optional<int> FindIntField(eng::Component& c, const std::string& field);
/// Number of entries of a list field; 0 when absent.
int ListFieldLength(eng::Component& c, const std::string& field);
// Fields are written through eng::WriteField and eng::WriteObjectField.

}  // namespace weapon
