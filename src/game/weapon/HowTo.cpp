/*
 * Draws the help text each GUI pass and, on F, steps a preset index held in another component,
 * which is found and accessed by name. Only the label is kept here.
 */
#include "game/weapon/HowTo.h"

#include "engine/input/Input.h"
#include "engine/ui/GUI.h"
#include "game/weapon/WeaponLiterals.h"
#include "game/weapon/WeaponPeers.h"

ENG_REGISTER(HowTo);

void HowTo::Describe(eng::Schema& s) {
    s.Field("presetname", presetname);
    s.Method("NextPreset", &HowTo::NextPreset);
}

void HowTo::Update() {
    if (eng::Input::GetKeyDown(eng::KeyCode::F)) NextPreset();
}

void HowTo::NextPreset() {
    eng::Component* cam = weapon::FirstActiveComponent(WeaponLiterals::ActionCameraType);
    if (!cam) return;
    int index = weapon::ReadIntField(*cam, WeaponLiterals::PresetIndexField, 0) + 1;
    const int count = weapon::ListFieldLength(*cam, WeaponLiterals::ActionPresetsField);
    // With 3 presets the index runs 0, 1, 2, -1 and then 0 again, since -1 + 1 is 0. An empty list
    // gives -1 each time.
    if (index >= count) {
        index = -1;
        presetname = WeaponLiterals::RandomPresets;
    } else {
        presetname = WeaponLiterals::PresetPrefix + std::to_string(index);
    }
    eng::WriteField(*cam, WeaponLiterals::PresetIndexField, index);
}

void HowTo::OnGUI() {
    eng::GUI::TextArea({20, 20, 300, 170}, std::string(WeaponLiterals::HowToText) + presetname);
}
