/*
 * Lets a test check callback order: the component's callbacks append strings to one process-wide
 * log, and a helper flattens that log into a single line for comparison. Instances share the log,
 * so their entries interleave in the order they ran. Nothing here empties it, so a test that
 * compares the whole line has to clear it first.
 */
#pragma once
// Components that record their callbacks, shared by the runtime tests.
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace rt_test {

std::vector<std::string>& Events();
inline std::string Joined() {
    std::string s;
    // The separator depends on s being empty, so "a:awake" and "a:start" give "a:awake a:start"
    // with no leading space.
    for (auto& e : Events()) s += (s.empty() ? "" : " ") + e;
    return s;
}

/// Records every callback as "id:callback". `frameCallbacks` adds fixed/update/late/gui.
class Rec : public eng::Behaviour {
    ENG_COMPONENT(Rec)
public:
    std::string id = "?";
    bool frameCallbacks = false;
    bool destroySelfInAwake = false;
    bool hideSelfInAwake = false;
    int value = 0;
    eng::Ref<eng::GameObject> other;
    eng::Ref<Rec> otherRec;
    std::vector<eng::Ref<eng::GameObject>> list;

    void Describe(eng::Schema& s) override {
        s.Field("id", id);
        s.Field("frameCallbacks", frameCallbacks);
        s.Field("destroySelfInAwake", destroySelfInAwake);
        s.Field("value", value);
        s.Field("other", other);
        s.Field("otherRec", otherRec);
        s.Field("list", list);
        s.Method("Ping", &Rec::Ping);
        s.Method("Add", &Rec::Add);
    }
    void Ping() { E("ping"); }
    void Add(int n) { value += n; }
    // Reads id at the time of the call; an event before id is set is logged as "?:...".
    void E(const std::string& what) { Events().push_back(id + ":" + what); }

    void Awake() override {
        // Logged before the destroy request, so "awake" precedes whatever that request sets off.
        E("awake");
        if (destroySelfInAwake) eng::Destroy(&gameObject());
    }
    void OnEnable() override { E("enable"); }
    void Start() override { E("start"); }
    void FixedUpdate() override {
        if (frameCallbacks) E("fixed");
    }
    void Update() override {
        if (frameCallbacks) E("update");
    }
    void LateUpdate() override {
        if (frameCallbacks) E("late");
    }
    void OnGUI() override {
        if (frameCallbacks) E("gui");
    }
    void OnDisable() override { E("disable"); }
    void OnDestroy() override { E("destroy"); }
};

}  // namespace rt_test
