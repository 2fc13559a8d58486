#pragma once
// Animator: runs an AnimatorController's state machine on an object and writes the blended pose of
// its layers to the object's transform and descendants (the same sampling as Animation).
//
// Each frame (Update, scaled game time times `speed`), per layer: the current state (and, during
// a cross-fade, the state it fades from) advances; then the transitions are tried (see
// AnimatorController.h) and at most one fires; then the layers are sampled, cross-fades blended
// linearly over their duration, and the pose is written. Triggers a transition fired on are reset
// after every layer had its turn, so one trigger can move several layers in the same frame.
// A transition that starts while another cross-fade runs fades from the pose shown at that moment.
// Clip events fire for the states that advance (the fading-out one included).
//
// The current state switches to the destination as soon as a transition starts; IsInTransition
// tells whether the cross-fade is still running.
//
// A controller set in code (SetController) is not carried into copies made by Instantiate; one
// named by the "controller" asset field is.
//
// Triggers stay set until a transition uses them or ResetTrigger. Disabling the component freezes
// the pose and keeps state, times and parameters: a trigger set while disabled fires on the first
// frame after it is enabled again.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationPose.h"
#include "engine/anim/AnimatorController.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Component.h"

namespace eng {

class Animator : public Behaviour {
    ENG_COMPONENT(Animator)
public:
    Asset<AnimatorController> controller;
    float speed = 1.0f;  ///< multiplies every state's speed

    void Describe(Schema& s) override;
    void Update() override;

    /// Replaces the controller (built in code); the machine restarts in the default states, and
    /// the parameters from the new controller's defaults.
    void SetController(std::shared_ptr<AnimatorController> c);
    const AnimatorController* runtimeController() const { return controller.get(); }

    // -- parameters --
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // -- states --
    int layerCount() const;
    /// Name of the layer's current state ("" without a controller or for a bad layer).
    std::string GetCurrentStateName(int layer = 0);
    bool IsInState(const std::string& state, int layer = 0);
    bool IsInTransition(int layer = 0);
    /// Current state's time in cycles (grows past 1; a non-looping clip holds its end meanwhile).
    float GetCurrentStateNormalizedTime(int layer = 0);
    /// Switches to a state at once (no cross-fade), at a normalized time.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
    /// Cross-fades to a state over `duration` s.
    void CrossFade(const std::string& state, float duration, int layer = 0);
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    /// Takes the current local pose of the animated transforms as the new rest pose.
    void Rebind();

private:
    struct Playback {
        int state = -1;
        float time = 0.0f;
        bool fresh = true;  // events at the start time still due
    };
    struct LayerRun {
        Playback current;
        Playback source;
        bool inTransition = false;
        bool fromSnapshot = false;
        AnimPose snapshot;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float weight = 1.0f;
        AnimPose lastPose;
        std::vector<uint8_t> bits;  // properties this layer's clips animate, by slot
    };
    struct Param {
        EAnimatorParameter type = EAnimatorParameter::Trigger;
        float value = 0.0f;
    };

    const AnimatorController* mInitFor = nullptr;
    std::shared_ptr<AnimatorController> mInitHold;
    bool mInitialized = false;
    AnimationRig mRig;
    std::vector<LayerRun> mLayers;
    std::map<std::string, Param> mParams;
    std::vector<std::string> mWarned;
    std::vector<std::string> mConsumed;
    std::vector<const ClipEvent*> mEvents;

    bool EnsureInit();
    void SetParam(const std::string& name, EAnimatorParameter type, float value);
    const Param* FindParam(const std::string& name) const;
    void WarnOnce(const std::string& key, const std::string& text);
    float StateLength(const AnimatorStateDef& st) const;
    void Advance(Playback& p, const AnimatorStateDef& st, float dt);
    bool ConditionsHold(const AnimatorTransitionDef& t) const;
    bool TriggerSet(const std::string& name) const;
    void EvaluateTransitions(size_t layer);
    void StartTransition(size_t layer, int to, float duration, float offset);
    void SampleState(const Playback& p, const AnimatorLayerDef& def, AnimPose& into);
    void Evaluate();
    void PlayMessage(std::string state);
};

}  // namespace eng
