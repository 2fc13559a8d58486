#pragma once
// HowTo: a developer help overlay listing the desktop controls, and the F key that cycles the
// scene action camera's preset (the preset the next bullet uses: 0, 1, ... then random again).
#include <string>

#include "engine/runtime/Runtime.h"

class HowTo : public eng::Behaviour {
    ENG_COMPONENT(HowTo)
public:
    std::string presetname = "Random Presets";  ///< the preset line under the help text

    void Describe(eng::Schema& s) override;
    void Update() override;
    void OnGUI() override;

    /// Moves the action camera's preset index on by one; past the last preset it becomes -1
    /// (a random preset per bullet). Without an action camera nothing changes.
    void NextPreset();
};
