/*
 * Builds an AnimatorController from a JSON document, resolving the state names in it to indices so
 * that transitions refer to states by number. FromJson takes parsed JSON and LoadFile a path; both
 * hand the work to a ControllerParser, which reads parameters first, then, layer by layer, states
 * before the transitions that name them. Problems go into the caller's LoadReport: a warning keeps
 * a default and carries on, while a fatal one costs the caller the controller, though reading
 * usually goes on so that one load reports as much as possible. The block at the end hooks
 * LoadFile into AssetLoader and logs what it reports.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"

namespace eng {
namespace {

// As a transition's "from" this name becomes index -1 instead of a state's index. ReadState
// refuses a state with this name, so the two meanings cannot clash.
const char* const kAnyState = "Any State";

using ClipLoadFn = std::function<std::shared_ptr<const AnimationClip>(const std::string&, LoadReport&)>;

// Lives for one Parse call. It holds the report by reference, so the report must outlive it; the
// label is only a prefix for messages.
class ControllerParser {
public:
    // loadClip must hold a callable: ReadState calls it unchecked, and an empty std::function
    // throws when called. FromJson puts the default loader in place of an empty one.
    ControllerParser(const std::string& label, LoadReport& report, ClipLoadFn loadClip)
        : mLabel(label), mReport(report), mLoadClip(std::move(loadClip)) {}

    // Accepts two shapes. With a "layers" key each entry is a layer; without it the document
    // itself is read as the single layer. The key alone decides, so top-level "states" next to
    // "layers" are reported as unknown keys and not read.
    std::shared_ptr<AnimatorController> Parse(const Json& j) {
        if (!j.is_object()) {
            Fatal("", "a controller must be a JSON object, got " + JsonTypeName(j));
            return nullptr;
        }
        auto ctrl = std::make_shared<AnimatorController>();
        const bool layered = j.contains("layers");
        static const std::vector<std::string> kLayeredKeys = {"name", "description", "parameters", "layers"};
        static const std::vector<std::string> kFlatKeys = {"name", "description", "parameters", "defaultState", "states",
                                                           "transitions"};
        CheckKeys(j, layered ? kLayeredKeys : kFlatKeys, "");
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string()) ctrl->name = it->get<std::string>();
            else Warn("name", "expected text");
        }
        // Must come before the layers: ReadCondition rejects a parameter it cannot find, and
        // ReadTransition checks the type of a declared trigger.
        if (auto it = j.find("parameters"); it != j.end()) ReadParameters(*it, *ctrl);
        if (layered) {
            const Json& layers = j["layers"];
            if (!layers.is_array() || layers.empty()) {
                Fatal("layers", "expected a non-empty list of layers");
                return nullptr;
            }
            for (size_t i = 0; i < layers.size(); ++i) {
                const std::string where = "layers[" + std::to_string(i) + "]";
                if (!layers[i].is_object()) {
                    Fatal(where, "expected a layer object");
                    // Goes on to the next layer only to collect its problems too; the fatal entry
                    // already rules out a result.
                    continue;
                }
                static const std::vector<std::string> kLayerKeys = {"name", "weight", "mask", "defaultState", "states",
                                                                    "transitions"};
                CheckKeys(layers[i], kLayerKeys, where);
                ReadLayer(layers[i], where, *ctrl);
            }
        } else {
            ReadLayer(j, "", *ctrl);
        }
        // Asks the whole report, which the clip loader can write to as well, so a fatal problem
        // from there also discards the controller.
        if (!mReport.ok()) return nullptr;
        return ctrl;
    }

private:
    std::string mLabel;
    LoadReport& mReport;
    ClipLoadFn mLoadClip;

    // Builds a path to the faulty spot: label "a.json" and "states[2]: clip" give "a.json:
    // states[2]: clip". An empty place gives the label alone.
    std::string Where(const std::string& w) const { return w.empty() ? mLabel : mLabel + ": " + w; }
    void Warn(const std::string& w, const std::string& m) { mReport.problems.push_back({Where(w), m, false}); }
    // Only records the problem. The caller has to return or skip by itself, and most do so to keep
    // half-read data out of the controller.
    void Fatal(const std::string& w, const std::string& m) { mReport.problems.push_back({Where(w), m, true}); }

    // The argument must be an object, since it.key() throws on other JSON types; callers test
    // is_object first. A misspelt key is only a warning, so the setting it was meant for keeps its
    // default.
    void CheckKeys(const Json& o, const std::vector<std::string>& allowed, const std::string& where) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
                Warn(where, "unknown key \"" + it.key() + "\"");
    }

    void ReadParameters(const Json& list, AnimatorController& ctrl) {
        if (!list.is_array()) {
            Warn("parameters", "expected a list of parameters");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = "parameters[" + std::to_string(i) + "]";
            const Json& p = list[i];
            // The order of these tests matters: operator[] on a const Json requires the key to be
            // there, so each contains has to come before the access it guards.
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") || !p["type"].is_string()) {
                Warn(where, "a parameter needs a \"name\" and a \"type\"; skipped");
                continue;
            }
            CheckKeys(p, {"name", "type", "default"}, where);
            AnimatorParameterDef def;
            def.name = p["name"].get<std::string>();
            const std::string type = p["type"].get<std::string>();
            if (type == "trigger") def.type = EAnimatorParameter::Trigger;
            else if (type == "bool") def.type = EAnimatorParameter::Bool;
            else if (type == "float") def.type = EAnimatorParameter::Float;
            else if (type == "int") def.type = EAnimatorParameter::Int;
            else {
                Warn(where, "unknown type \"" + type + "\" (trigger, bool, float or int); skipped");
                continue;
            }
            if (auto d = p.find("default"); d != p.end()) {
                if (d->is_boolean()) def.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else if (d->is_number()) def.defaultValue = d->get<float>();
                else Warn(where + ": default", "expected a number or true/false");
                // Parameter values are stored as floats, so an int default is made whole here: 2.4
                // becomes 2 and 2.5 becomes 3, as std::round takes halves away from zero.
                if (def.type == EAnimatorParameter::Int) def.defaultValue = std::round(def.defaultValue);
            }
            // FindParameter returns the first match, so a second entry with the same name could
            // not be reached anyway.
            if (ctrl.FindParameter(def.name)) {
                Warn(where, "parameter \"" + def.name + "\" is declared twice; the first is kept");
                continue;
            }
            ctrl.parameters.push_back(def);
        }
    }

    // where0 is empty for the single-layer shape, where lj is the whole document and its "name"
    // therefore names both controller and layer. The layer is appended only at the end, so until
    // then ctrl.layers.size() is the index it will get; a nameless second layer becomes "Layer1".
    void ReadLayer(const Json& lj, const std::string& where0, AnimatorController& ctrl) {
        AnimatorLayerDef layer;
        if (auto it = lj.find("name"); it != lj.end() && it->is_string()) layer.name = it->get<std::string>();
        else if (!where0.empty()) layer.name = "Layer" + std::to_string(ctrl.layers.size());
        const std::string lw = where0.empty() ? std::string() : where0 + " \"" + layer.name + "\"";
        // Prefixes message places with the layer, as in layers[1] "Upper": states[0]. In the
        // single-layer shape the place stays as it is, states[0].
        auto sub = [&](const std::string& w) { return lw.empty() ? w : lw + ": " + w; };
        if (auto it = lj.find("weight"); it != lj.end()) {
            // A number out of range is clamped without a message: 1.5 becomes 1.
            if (it->is_number()) layer.weight = std::clamp(it->get<float>(), 0.0f, 1.0f);
            else Warn(sub("weight"), "expected a number from 0 to 1");
        }
        if (auto it = lj.find("mask"); it != lj.end()) {
            // All or nothing: one entry that is not text drops the whole list and leaves the mask
            // empty.
            if (it->is_array() && std::all_of(it->begin(), it->end(), [](const Json& m) { return m.is_string(); }))
                for (const Json& m : *it) layer.mask.push_back(m.get<std::string>());
            else Warn(sub("mask"), "expected a list of paths");
        }
        auto states = lj.find("states");
        if (states == lj.end() || !states->is_array() || states->empty()) {
            Fatal(sub("states"), "a layer needs a non-empty list of states");
            return;
        }
        // All states are read before "defaultState" and "transitions", which look names up in
        // layer.states and store the index. States are only appended, so an index stays valid once
        // given out.
        for (size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], sub("states[" + std::to_string(i) + "]"), layer);
        // Every state was rejected and each already has its fatal entry. Going on would only add a
        // "no state named" message for each reference.
        if (layer.states.empty()) return;
        if (auto it = lj.find("defaultState"); it != lj.end()) {
            const int d = it->is_string() ? layer.FindState(it->get<std::string>()) : -1;
            if (d < 0) Fatal(sub("defaultState"), "no state named " + it->dump());
            else layer.defaultState = d;
        }
        if (auto it = lj.find("transitions"); it != lj.end()) {
            if (!it->is_array()) Warn(sub("transitions"), "expected a list of transitions");
            else
                for (size_t i = 0; i < it->size(); ++i)
                    ReadTransition((*it)[i], sub("transitions[" + std::to_string(i) + "]"), layer, ctrl);
        }
        ctrl.layers.push_back(std::move(layer));
    }

    // A bad name is fatal because transitions depend on it. A bad clip, speed or flag only warns,
    // and the state is still added, so references to it keep working.
    void ReadState(const Json& sj, const std::string& where, AnimatorLayerDef& layer) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty()) {
            Fatal(where, "a state needs a \"name\"");
            return;
        }
        CheckKeys(sj, {"name", "clip", "speed", "loop", "terminal"}, where);
        AnimatorStateDef st;
        st.name = sj["name"].get<std::string>();
        if (layer.FindState(st.name) >= 0 || st.name == kAnyState) {
            Fatal(where, "state name \"" + st.name + "\" is used twice or reserved");
            return;
        }
        if (auto it = sj.find("clip"); it != sj.end() && !it->is_null()) {
            if (!it->is_string()) {
                Warn(where + ": clip", "expected an asset path");
            } else {
                st.clipPath = it->get<std::string>();
                // The path is kept even when loading fails, and the state then simply has no clip.
                st.clip = mLoadClip(st.clipPath, mReport);
                if (!st.clip) Warn(where + ": clip", "clip \"" + st.clipPath + "\" could not be loaded; the state is empty");
            }
        }
        // The clip's own setting is the default and must be set before the "loop" key is read,
        // which overrides it. A state without a clip starts as not looping.
        st.loop = st.clip && st.clip->loop;
        if (auto it = sj.find("speed"); it != sj.end()) {
            if (it->is_number()) st.speed = it->get<float>();
            else Warn(where + ": speed", "expected a number");
        }
        if (auto it = sj.find("loop"); it != sj.end()) {
            if (it->is_boolean()) st.loop = it->get<bool>();
            else Warn(where + ": loop", "expected true or false");
        }
        if (auto it = sj.find("terminal"); it != sj.end()) {
            if (it->is_boolean()) st.terminal = it->get<bool>();
            else Warn(where + ": terminal", "expected true or false");
        }
        layer.states.push_back(std::move(st));
    }

    // Returns a state's index, -1 for Any State, or -2 after reporting a fatal problem.
    // FindState's -1 for "not found" is turned into -2 so that it cannot pass for Any State. With
    // states Idle and Run, "Run" gives 1, and "Any State" gives -1 as "from" but -2 as "to".
    int StateRef(const Json& j, const AnimatorLayerDef& layer, bool allowAny, const std::string& where) {
        if (!j.is_string()) {
            Fatal(where, "expected a state name");
            return -2;
        }
        const std::string n = j.get<std::string>();
        if (allowAny && n == kAnyState) return -1;
        const int i = layer.FindState(n);
        if (i < 0) Fatal(where, "no state named \"" + n + "\"");
        return i < 0 ? -2 : i;
    }

    void ReadTransition(const Json& tj, const std::string& where, AnimatorLayerDef& layer, AnimatorController& ctrl) {
        if (!tj.is_object()) {
            Fatal(where, "expected a transition object");
            return;
        }
        CheckKeys(tj, {"from", "to", "trigger", "conditions", "hasExitTime", "exitTime", "duration", "offset",
                       "canTransitionToSelf", "except"},
                  where);
        AnimatorTransitionDef t;
        if (!tj.contains("from") || !tj.contains("to")) {
            Fatal(where, "a transition needs \"from\" and \"to\"");
            return;
        }
        t.from = StateRef(tj["from"], layer, true, where + ": from");
        t.to = StateRef(tj["to"], layer, false, where + ": to");
        // Tested only after both names were looked up, so two bad names are reported together. -1
        // is valid for "from" alone.
        if (t.from == -2 || t.to < 0) return;
        if (auto it = tj.find("trigger"); it != tj.end()) {
            if (it->is_string() && !it->get<std::string>().empty()) t.trigger = it->get<std::string>();
            else Warn(where + ": trigger", "expected a trigger name");
        }
        if (auto it = tj.find("conditions"); it != tj.end()) {
            if (!it->is_array()) Warn(where + ": conditions", "expected a list of conditions");
            else
                for (size_t i = 0; i < it->size(); ++i) ReadCondition((*it)[i], where + ": conditions[" + std::to_string(i) + "]", t, ctrl);
        }
        // A value below lo is refused, not clamped: a duration of -0.1 warns and leaves the
        // default in out.
        auto number = [&](const char* key, float& out, float lo) {
            auto it = tj.find(key);
            if (it == tj.end()) return;
            if (it->is_number() && it->get<float>() >= lo) out = it->get<float>();
            else Warn(where + ": " + key, "expected a number of at least " + ToString(lo));
        };
        auto flag = [&](const char* key, bool& out) {
            auto it = tj.find(key);
            if (it == tj.end()) return;
            if (it->is_boolean()) out = it->get<bool>();
            else Warn(where + ": " + key, "expected true or false");
        };
        flag("hasExitTime", t.hasExitTime);
        flag("canTransitionToSelf", t.canTransitionToSelf);
        number("exitTime", t.exitTime, 0.0f);
        number("duration", t.duration, 0.0f);
        number("offset", t.offset, 0.0f);
        if (tj.contains("exitTime") && !t.hasExitTime) Warn(where + ": exitTime", "set, but \"hasExitTime\" is not true; ignored");
        if (auto it = tj.find("except"); it != tj.end()) {
            if (t.from != -1) Warn(where + ": except", "only Any State transitions take an \"except\" list");
            if (!it->is_array()) Warn(where + ": except", "expected a list of state names");
            else
                for (const Json& e : *it) {
                    const int s = StateRef(e, layer, false, where + ": except");
                    // Keeps StateRef's -2 out of the list; the unknown name has already been
                    // reported as fatal.
                    if (s >= 0) t.except.push_back(s);
                }
        }
        // Has to follow the reading of all three. Rejected conditions are not stored, so a
        // transition whose only condition was bad ends up here too.
        if (t.trigger.empty() && t.conditions.empty() && !t.hasExitTime) {
            Fatal(where, "a transition needs a trigger, conditions or an exit time (it would fire at once, every frame)");
            return;
        }
        // The test for from >= 0 protects the index: Any State's -1 would turn into a huge size_t.
        // The transition is kept despite the warning.
        if (t.from >= 0 && layer.states[static_cast<size_t>(t.from)].terminal)
            Warn(where, "leaves the terminal state \"" + layer.states[static_cast<size_t>(t.from)].name + "\"; it never fires");
        if (!t.trigger.empty()) {
            if (const AnimatorParameterDef* p = ctrl.FindParameter(t.trigger)) {
                if (p->type != EAnimatorParameter::Trigger) Warn(where + ": trigger", "\"" + t.trigger + "\" is not a trigger parameter");
            } else {
                // A trigger need not be declared; its first use adds it, and later transitions, in
                // later layers too, find that entry. This happens after the transition's own
                // conditions were read, so a condition cannot rely on a trigger that the same
                // transition introduces.
                ctrl.parameters.push_back({t.trigger, EAnimatorParameter::Trigger, 0.0f});
            }
        }
        layer.transitions.push_back(std::move(t));
    }

    void ReadCondition(const Json& cj, const std::string& where, AnimatorTransitionDef& t, const AnimatorController& ctrl) {
        if (!cj.is_object() || !cj.contains("parameter") || !cj["parameter"].is_string() || !cj.contains("mode") ||
            !cj["mode"].is_string()) {
            Fatal(where, "a condition needs a \"parameter\" and a \"mode\"");
            return;
        }
        CheckKeys(cj, {"parameter", "mode", "threshold"}, where);
        AnimatorCondition c;
        c.parameter = cj["parameter"].get<std::string>();
        const std::string mode = cj["mode"].get<std::string>();
        bool known = false;
        // The mode must match a name in the enum's table exactly, including case.
        for (auto& [n, v] : EnumNames<EConditionMode>::Items())
            if (mode == n) {
                c.mode = v;
                known = true;
            }
        if (!known) {
            Fatal(where + ": mode", "unknown mode \"" + mode + "\"");
            return;
        }
        if (auto it = cj.find("threshold"); it != cj.end()) {
            if (it->is_number()) c.threshold = it->get<float>();
            else Warn(where + ": threshold", "expected a number");
        }
        const AnimatorParameterDef* p = ctrl.FindParameter(c.parameter);
        if (!p) {
            Fatal(where, "no parameter \"" + c.parameter + "\" (declare bools, floats and ints under \"parameters\")");
            return;
        }
        // If and IfNot belong to bools, the other modes to floats and ints. If on a float compares
        // true with false and warns; IfNot on a bool compares true with true and passes. A
        // mismatch is only a warning, and the condition is stored all the same.
        const bool boolMode = c.mode == EConditionMode::If || c.mode == EConditionMode::IfNot;
        if (p->type == EAnimatorParameter::Trigger) {
            Warn(where, "\"" + c.parameter + "\" is a trigger; name it as the transition's \"trigger\"");
        } else if (boolMode != (p->type == EAnimatorParameter::Bool)) {
            Warn(where + ": mode", "mode \"" + mode + "\" does not suit the parameter's type");
        }
        t.conditions.push_back(c);
    }
};

// The default clip loader. It takes the report only to fit ClipLoadFn; a failure shows up as a
// null clip, which ReadState turns into a warning.
std::shared_ptr<const AnimationClip> LoadClipViaAssets(const std::string& path, LoadReport&) {
    return AssetLoader<AnimationClip>::Load(path);
}

}  // namespace

// Returns the index of the first exact match, or -1. The parser also calls it while states are
// still being added, which is how ReadState notices a repeated name.
int AnimatorLayerDef::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer refers to an element of parameters, so do not keep it while parameters may grow, as
// ReadTransition can make it do.
const AnimatorParameterDef* AnimatorController::FindParameter(const std::string& n) const {
    for (const AnimatorParameterDef& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& label, LoadReport& report,
                                                                 const ClipLoadFn& loadClip) {
    return ControllerParser(label, report, loadClip ? loadClip : ClipLoadFn(LoadClipViaAssets)).Parse(j);
}

// Messages carry the path as the caller gave it, not the one AssetPath returns.
std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path, LoadReport& report) {
    auto doc = SceneBuilder::ParseFile(AssetPath(path), report);
    if (!doc) return nullptr;
    return FromJson(*doc, path, report);
}

namespace {
// The variable exists only so that its initializer runs during static initialization and installs
// the loader. The inner lambda runs later, once for each load requested through it.
const bool kControllerLoaderRegistered = [] {
    AssetLoader<AnimatorController>::Get() = [](const std::string& path) -> std::shared_ptr<AnimatorController> {
        LoadReport report;
        auto ctrl = AnimatorController::LoadFile(path, report);
        // The report is local to this call, so its problems have to be logged here or they are
        // lost. Warnings are logged for a successful load as well.
        for (const LoadProblem& p : report.problems) {
            if (p.fatal) Debug::LogError("animator controller: " + p.Text());
            else Debug::LogWarning("animator controller: " + p.Text());
        }
        return report.ok() ? ctrl : nullptr;
    };
    return true;
}();
}  // namespace

}  // namespace eng
