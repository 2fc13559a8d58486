#pragma once
// Animator controllers: the state machine an Animator runs, loaded from assets/animators/*.json.
//
//   { "name": "human",
//     "parameters": [ { "name": "speed", "type": "float", "default": 0 },
//                     { "name": "walk", "type": "trigger" } ],
//     "layers": [
//       { "name": "Base", "defaultState": "Idle",
//         "states": [ { "name": "Idle", "clip": "clips/human/idle.json" },
//                     { "name": "Death", "clip": "clips/human/death.json", "terminal": true } ],
//         "transitions": [
//           { "from": "Any State", "to": "Death", "trigger": "death", "duration": 0.2 },
//           { "from": "Any State", "to": "Walk", "trigger": "walk", "except": ["Run"] },
//           { "from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1 },
//           { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "speed", "mode": "Greater", "threshold": 0.1 } ] } ] },
//       { "name": "UpperBody", "weight": 1, "mask": ["Bip001/Spine"], ... } ] }
//
// Without "layers", the top level itself holds "defaultState", "states" and "transitions" (one
// layer named "Base"). The first layer is the base: it writes every property any of its clips
// animates, using the rest pose where the current clip does not. Later layers blend over it by
// their weight, only where their states' clips animate and only inside their mask (path prefixes).
//
// States: "clip" (asset path; none for an empty state that leaves the pose to lower layers),
// "speed" (1), "loop" (default: the clip's flag), "terminal" (no transition leaves it, not even
// from Any State).
// Transitions are tried in file order, the Any State ones first, and the first that can fire does.
// One fires when every condition holds: its trigger is set (if it names one), every entry of
// "conditions" holds, and with "hasExitTime" the state's normalized time has reached "exitTime"
// (default 1: the end of a non-looping clip). A transition without trigger, conditions or exit
// time is refused. "duration" is the cross-fade in s (0.25 by default), "offset" the normalized
// time the new state starts at. An Any State transition never leaves the states in "except", nor
// re-enters its target unless "canTransitionToSelf" is true; its trigger, if set while the machine
// already is in (or fading to) that target, is used up, as the machine already is where it leads.
// Condition modes: "If" / "IfNot" (bool), "Greater", "Less", "Equals", "NotEqual" (float, int).
// Triggers named by transitions are declared implicitly.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/runtime/SceneLoader.h"

namespace eng {

enum class EAnimatorParameter { Trigger, Bool, Float, Int };
enum class EConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    EAnimatorParameter type = EAnimatorParameter::Trigger;
    float defaultValue = 0.0f;  ///< bools: 0 or 1; ints: whole numbers
};

struct AnimatorCondition {
    std::string parameter;
    EConditionMode mode = EConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorStateDef {
    std::string name;
    std::string clipPath;
    std::shared_ptr<const AnimationClip> clip;  ///< null: an empty state
    float speed = 1.0f;
    bool loop = false;
    bool terminal = false;
};

struct AnimatorTransitionDef {
    int from = -1;  ///< state index; -1 = Any State
    int to = 0;
    std::string trigger;  ///< empty: none
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.25f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
    std::vector<int> except;  ///< Any State transitions: states it never leaves
};

struct AnimatorLayerDef {
    std::string name = "Base";
    float weight = 1.0f;
    std::vector<std::string> mask;  ///< empty: the whole object
    int defaultState = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;

    int FindState(const std::string& name) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    const AnimatorParameterDef* FindParameter(const std::string& name) const;

    /// Builds a controller from JSON; clips are loaded through `loadClip` (the asset loader when
    /// not given). Problems go to `report`; a fatal one returns null.
    static std::shared_ptr<AnimatorController> FromJson(
        const Json& j, const std::string& label, LoadReport& report,
        const std::function<std::shared_ptr<const AnimationClip>(const std::string&, LoadReport&)>& loadClip = {});
    static std::shared_ptr<AnimatorController> LoadFile(const std::string& path, LoadReport& report);
};

}  // namespace eng

ENG_ENUM_NAMES(eng::EConditionMode, {"If", eng::EConditionMode::If}, {"IfNot", eng::EConditionMode::IfNot},
               {"Greater", eng::EConditionMode::Greater}, {"Less", eng::EConditionMode::Less},
               {"Equals", eng::EConditionMode::Equals}, {"NotEqual", eng::EConditionMode::NotEqual});
