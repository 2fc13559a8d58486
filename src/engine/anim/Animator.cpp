/*
 * Runs a layered state machine that poses an object from clips. The controller supplies the
 * definitions, and mLayers holds the running state at the same layer indices; EnsureInit builds it
 * on first use and again when the controller changes. In Update each layer advances its times and
 * may start a transition, then used triggers are cleared, Evaluate blends the layers over the rest
 * pose and writes it out, and clip events are sent last. Setters store parameters by name, and
 * transition conditions read them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace eng {

ENG_REGISTER(Animator);

void Animator::Describe(Schema& s) {
    s.Field("controller", controller);
    s.Field("speed", speed);
    s.Method("SetTrigger", &Animator::SetTrigger);
    s.Method("ResetTrigger", &Animator::ResetTrigger);
    s.Method("Play", &Animator::PlayMessage);
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller.path.clear();
    controller.ptr = std::move(c);
    // Setup waits for the next EnsureInit. Setting the same controller again restarts its layers
    // but keeps the parameter values, which are cleared only when the pointer differs.
    mInitialized = false;
}

void Animator::WarnOnce(const std::string& key, const std::string& text) {
    if (std::find(mWarned.begin(), mWarned.end(), key) != mWarned.end()) return;
    mWarned.push_back(key);
    Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": " + text);
}

bool Animator::EnsureInit() {
    const AnimatorController* c = controller.get();
    if (mInitialized && c == mInitFor) return c != nullptr;
    // Another controller means another machine: its parameters start from their defaults. Values
    // set before the first controller arrived are kept for it.
    if (mInitFor && c != mInitFor) mParams.clear();
    mInitialized = true;
    mInitFor = c;
    mInitHold = controller.ptr;  // pins the address compared above
    mLayers.clear();
    mRig.Attach(&gameObject());
    if (!c) return false;
    mLayers.resize(c->layers.size());
    for (size_t li = 0; li < c->layers.size(); ++li) {
        const AnimatorLayerDef& def = c->layers[li];
        // All clips of all layers are bound before the next loop, because Bind adds slots and
        // `bits` is sized from the final count.
        for (const AnimatorStateDef& st : def.states)
            if (st.clip) mRig.Bind(st.clip);
    }
    // Slots exist now; record which properties each layer drives.
    for (size_t li = 0; li < c->layers.size(); ++li) {
        const AnimatorLayerDef& def = c->layers[li];
        LayerRun& L = mLayers[li];
        L.bits.assign(mRig.size(), 0);
        for (const AnimatorStateDef& st : def.states) {
            if (!st.clip) continue;
            const std::vector<int>& binding = mRig.Bind(st.clip);
            for (size_t ti = 0; ti < binding.size() && ti < st.clip->tracks.size(); ++ti) {
                const int si = binding[ti];
                if (si < 0) continue;
                if (!def.mask.empty() && !AnimationRig::InMask(mRig.slot(static_cast<size_t>(si)).path, def.mask)) continue;
                const ClipTrack& tr = st.clip->tracks[ti];
                uint8_t b = 0;
                if (!tr.position.empty()) b |= kPosePosition;
                if (!tr.rotation.empty()) b |= kPoseRotation;
                if (!tr.active.empty()) b |= kPoseActive;
                // The union over all states of the layer: if one state moves a slot and another
                // turns it, the layer owns 1 | 2 = 3 whichever is playing.
                L.bits[static_cast<size_t>(si)] |= b;
            }
        }
        L.current = {def.defaultState, 0.0f, true};
        L.weight = li == 0 ? 1.0f : def.weight;
    }
    for (const AnimatorParameterDef& p : c->parameters) {
        auto it = mParams.find(p.name);
        if (it == mParams.end()) {
            mParams[p.name] = {p.type, p.type == EAnimatorParameter::Trigger ? 0.0f : p.defaultValue};
        } else if (it->second.type != p.type) {
            // Set before the controller was known, with another type: the controller's type wins.
            it->second = {p.type, p.type == EAnimatorParameter::Trigger ? 0.0f : p.defaultValue};
        }
    }
    return true;
}

// Slots are dropped and bound afresh, so the rest pose becomes whatever local pose the targets
// have at this moment. States restart; with the same controller the parameter values stay.
void Animator::Rebind() {
    mInitialized = false;
    EnsureInit();
}

// ---------------------------------------------------------------------------------------------
// Parameters

const Animator::Param* Animator::FindParam(const std::string& name) const {
    auto it = mParams.find(name);
    return it == mParams.end() ? nullptr : &it->second;
}

void Animator::SetParam(const std::string& name, EAnimatorParameter type, float value) {
    // Names and types can be checked only once this controller is set up; until then any value is
    // stored for EnsureInit to reconcile. An unknown name is still stored after its warning, so
    // the getters return it, while a wrong type is refused.
    if (controller.get() && mInitialized && mInitFor == controller.get()) {
        auto it = mParams.find(name);
        if (it == mParams.end()) {
            WarnOnce("param:" + name, "no parameter \"" + name + "\" in controller \"" + controller->name + "\"");
        } else if (it->second.type != type) {
            WarnOnce("type:" + name, "parameter \"" + name + "\" has another type");
            return;
        }
    }
    mParams[name] = {type, value};
}

void Animator::SetTrigger(const std::string& name) {
    EnsureInit();
    SetParam(name, EAnimatorParameter::Trigger, 1.0f);
}
void Animator::ResetTrigger(const std::string& name) {
    EnsureInit();
    if (auto it = mParams.find(name); it != mParams.end() && it->second.type == EAnimatorParameter::Trigger) it->second.value = 0.0f;
}
bool Animator::GetTrigger(const std::string& name) const { return TriggerSet(name); }
void Animator::SetBool(const std::string& name, bool v) {
    EnsureInit();
    SetParam(name, EAnimatorParameter::Bool, v ? 1.0f : 0.0f);
}
bool Animator::GetBool(const std::string& name) const {
    const Param* p = FindParam(name);
    return p && p->value != 0.0f;
}
void Animator::SetFloat(const std::string& name, float v) {
    EnsureInit();
    SetParam(name, EAnimatorParameter::Float, v);
}
float Animator::GetFloat(const std::string& name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int v) {
    EnsureInit();
    // All parameter types share one float, so beyond 2^24 = 16777216 some integers are rounded.
    SetParam(name, EAnimatorParameter::Int, static_cast<float>(v));
}
int Animator::GetInteger(const std::string& name) const {
    const Param* p = FindParam(name);
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}
bool Animator::HasParameter(const std::string& name) const {
    const AnimatorController* c = controller.get();
    return c && c->FindParameter(name);
}

bool Animator::TriggerSet(const std::string& name) const {
    const Param* p = FindParam(name);
    return p && p->type == EAnimatorParameter::Trigger && p->value != 0.0f;
}

// All conditions must hold, so an empty list passes. A missing parameter reads as 0: IfNot then
// passes and Greater 0.5 fails.
bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = FindParam(c.parameter);
        const float v = p ? p->value : 0.0f;
        bool ok = false;
        switch (c.mode) {
            case EConditionMode::If: ok = v != 0.0f; break;
            case EConditionMode::IfNot: ok = v == 0.0f; break;
            case EConditionMode::Greater: ok = v > c.threshold; break;
            case EConditionMode::Less: ok = v < c.threshold; break;
            case EConditionMode::Equals: ok = v == c.threshold; break;
            case EConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// States

int Animator::layerCount() const { return static_cast<int>(mLayers.size()); }

std::string Animator::GetCurrentStateName(int layer) {
    if (!EnsureInit() || layer < 0 || layer >= layerCount()) return {};
    // During a transition this is already the target state, as StartTransition replaces `current`
    // at once.
    const int s = mLayers[static_cast<size_t>(layer)].current.state;
    return controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].name;
}

bool Animator::IsInState(const std::string& state, int layer) {
    return EnsureInit() && GetCurrentStateName(layer) == state;
}

bool Animator::IsInTransition(int layer) {
    return EnsureInit() && layer >= 0 && layer < layerCount() && mLayers[static_cast<size_t>(layer)].inTransition;
}

float Animator::StateLength(const AnimatorStateDef& st) const {
    // An empty state counts its time in cycles of one second.
    return st.clip && st.clip->length > 0.0f ? st.clip->length : 1.0f;
}

float Animator::GetCurrentStateNormalizedTime(int layer) {
    if (!EnsureInit() || layer < 0 || layer >= layerCount()) return 0.0f;
    const Playback& p = mLayers[static_cast<size_t>(layer)].current;
    // Not wrapped: 5 s into a 2 s clip gives 2.5, halfway through the third cycle.
    return p.time / StateLength(controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(p.state)]);
}

void Animator::PlayMessage(std::string state) { Play(state); }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!EnsureInit() || layer < 0 || layer >= layerCount()) return;
    const AnimatorLayerDef& def = controller->layers[static_cast<size_t>(layer)];
    const int s = def.FindState(state);
    if (s < 0) {
        WarnOnce("state:" + state, "no state \"" + state + "\" in layer \"" + def.name + "\"");
        return;
    }
    LayerRun& L = mLayers[static_cast<size_t>(layer)];
    // A running fade is dropped, so the change is a hard cut. The start time is a fraction of the
    // state's length: 0.5 of a 2 s clip starts at 1 s. Playing the current state restarts it.
    L.inTransition = false;
    L.current = {s, normalizedTime * StateLength(def.states[static_cast<size_t>(s)]), true};
}

void Animator::CrossFade(const std::string& state, float duration, int layer) {
    if (!EnsureInit() || layer < 0 || layer >= layerCount()) return;
    const AnimatorLayerDef& def = controller->layers[static_cast<size_t>(layer)];
    const int s = def.FindState(state);
    if (s < 0) {
        WarnOnce("state:" + state, "no state \"" + state + "\" in layer \"" + def.name + "\"");
        return;
    }
    StartTransition(static_cast<size_t>(layer), s, duration, 0.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? mLayers[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureInit() || layer <= 0 || layer >= layerCount()) return;  // the base layer always counts fully
    mLayers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Frame

void Animator::Advance(Playback& p, const AnimatorStateDef& st, float dt) {
    // The time is kept unwrapped so that CollectClipEvents can see how many cycles a step crosses;
    // SampleState wraps it for sampling.
    const float prev = p.time;
    p.time += dt * st.speed;
    // Only forward steps collect events. `fresh` lets the first one include its start, so an event
    // at time 0 is not missed; later steps leave out their start, which the step before has
    // covered.
    if (p.time > prev && st.clip) {
        CollectClipEvents(*st.clip, st.loop, prev, p.time, p.fresh, mEvents);
        p.fresh = false;
    }
}

void Animator::StartTransition(size_t li, int to, float duration, float offset) {
    const AnimatorLayerDef& def = controller->layers[li];
    LayerRun& L = mLayers[li];
    const Playback next{to, offset * StateLength(def.states[static_cast<size_t>(to)]), true};
    if (!(duration > 0.0f)) {
        L.inTransition = false;
        L.current = next;
        return;
    }
    if (L.inTransition) {
        // Interrupted: fade from what is on screen now.
        if (!L.lastPose.empty()) {
            // The snapshot holds the mixed pose of the last evaluation, since a fade keeps only
            // one source state. With no pose evaluated yet, the earlier source stays.
            L.snapshot = L.lastPose;
            L.fromSnapshot = true;
        }
    } else {
        // Must be copied before `current` is replaced below. The old state keeps its time and goes
        // on playing, events included, during the fade.
        L.source = L.current;
        L.fromSnapshot = false;
    }
    L.current = next;
    L.inTransition = true;
    L.elapsed = 0.0f;
    L.duration = duration;
}

void Animator::EvaluateTransitions(size_t li) {
    const AnimatorLayerDef& def = controller->layers[li];
    LayerRun& L = mLayers[li];
    const int cur = L.current.state;
    const AnimatorStateDef& curDef = def.states[static_cast<size_t>(cur)];
    // Checked before both passes, so transitions from any state are blocked too; Play and
    // CrossFade still leave a terminal state.
    if (curDef.terminal) return;
    // Unwrapped as well, so an exit time of 0.9 stays reached in later cycles, at 1.2 for
    // instance.
    const float normalized = L.current.time / StateLength(curDef);
    // Pass 0 tries the transitions from any state (from == -1), pass 1 those of the current state.
    // Within a pass list order decides, and the first match ends the search, so a layer starts at
    // most one per call.
    for (int pass = 0; pass < 2; ++pass) {
        const bool any = pass == 0;
        for (const AnimatorTransitionDef& t : def.transitions) {
            if (any ? t.from != -1 : t.from != cur) continue;
            if (any) {
                if (std::find(t.except.begin(), t.except.end(), cur) != t.except.end()) continue;
                if (t.to == cur && !t.canTransitionToSelf) {
                    // Already where the trigger leads: use it up rather than keep it for later.
                    if (!t.trigger.empty() && TriggerSet(t.trigger) && ConditionsHold(t)) mConsumed.push_back(t.trigger);
                    continue;
                }
            }
            if (!t.trigger.empty() && !TriggerSet(t.trigger)) continue;
            if (!ConditionsHold(t)) continue;
            if (t.hasExitTime && normalized < t.exitTime) continue;
            // Only noted here: the value stays set until Update has gone through all layers, so
            // one trigger can move several layers in the same frame.
            if (!t.trigger.empty()) mConsumed.push_back(t.trigger);
            StartTransition(li, t.to, t.duration, t.offset);
            return;
        }
    }
}

void Animator::SampleState(const Playback& p, const AnimatorLayerDef& def, AnimPose& into) {
    const AnimatorStateDef& st = def.states[static_cast<size_t>(p.state)];
    if (!st.clip) return;
    // Bind only looks the binding up here: every clip of the controller was bound at init.
    mRig.Sample(*st.clip, mRig.Bind(st.clip), st.clip->WrapTime(p.time, st.loop), into, def.mask.empty() ? nullptr : &def.mask);
}

void Animator::Update() {
    if (!EnsureInit()) return;
    const float dt = Time::deltaTime() * speed;
    mEvents.clear();
    mConsumed.clear();
    for (size_t li = 0; li < mLayers.size(); ++li) {
        const AnimatorLayerDef& def = controller->layers[li];
        LayerRun& L = mLayers[li];
        Advance(L.current, def.states[static_cast<size_t>(L.current.state)], dt);
        if (L.inTransition) {
            if (!L.fromSnapshot) Advance(L.source, def.states[static_cast<size_t>(L.source.state)], dt);
            L.elapsed += dt;
            // Ended before EvaluateTransitions, so that a transition starting in this frame fades
            // from the live state and is not taken for an interruption.
            if (L.elapsed >= L.duration) L.inTransition = false;
        }
        EvaluateTransitions(li);
    }
    for (const std::string& t : mConsumed)
        if (auto it = mParams.find(t); it != mParams.end()) it->second.value = 0.0f;
    // Posing comes before the events, so receivers see this frame's transforms. Sending last also
    // lets them call Play or change the controller when no layer loop is running.
    Evaluate();
    if (!mEvents.empty()) {
        const std::vector<const ClipEvent*> events = std::move(mEvents);
        mEvents.clear();
        SendClipEvents(gameObject(), events, mWarned);
    }
}

void Animator::Evaluate() {
    AnimPose result;
    mRig.RestPose(result);
    for (size_t li = 0; li < mLayers.size(); ++li) {
        const AnimatorLayerDef& def = controller->layers[li];
        LayerRun& L = mLayers[li];
        // A copy of the layers below, so that properties this state does not animate keep their
        // values during a fade.
        AnimPose target = result;
        SampleState(L.current, def, target);
        AnimPose layerPose;
        if (L.inTransition) {
            if (L.fromSnapshot) {
                layerPose = L.snapshot;
            } else {
                layerPose = result;
                SampleState(L.source, def, layerPose);
            }
            // At 0.05 s of a 0.2 s fade the weight is 0.25. A transition begun in this same Update
            // has weight 0, so its source pose still shows.
            BlendPose(layerPose, target, L.duration > 0.0f ? L.elapsed / L.duration : 1.0f);
        } else {
            layerPose = std::move(target);
        }
        // A layer above the base only drives what its own clips animate.
        if (li > 0)
            for (size_t i = 0; i < layerPose.size(); ++i) layerPose[i].has &= i < L.bits.size() ? L.bits[i] : 0;
        // Saved after masking by `bits` but before the layer weight, as a fade resumed from it
        // goes through that weight again below. The copy must precede the move.
        L.lastPose = layerPose;
        if (li == 0) result = std::move(layerPose);
        else BlendPose(result, layerPose, L.weight);
    }
    // Written once at the end, so an activity flag changed by several layers switches the object
    // at most once.
    mRig.Apply(result);
}

}  // namespace eng
