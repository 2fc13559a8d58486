#pragma once
// Components and helpers shared by the runtime tests of handles, copies, lookups, scene switches,
// the loader and reflection. Type names start with "Rt" so they never clash with other test files.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/runtime/Runtime.h"

enum class RtMode { Idle, Walk, Run };
ENG_ENUM_NAMES(RtMode, {"Idle", RtMode::Idle}, {"Walk", RtMode::Walk}, {"Run", RtMode::Run});

namespace rt_test {

/// A plain record nested in a list (a waypoint of a route).
struct RtWaypoint {
    std::string name;
    eng::Vector3 at{0, 0, 0};
    float wait = 0.25f;
    eng::Ref<eng::GameObject> marker;
    void Describe(eng::Schema& s) {
        s.Field("name", name);
        s.Field("at", at);
        s.Field("wait", wait);
        s.Field("marker", marker);
    }
};

struct RtRoute {
    std::string id;
    RtMode mode = RtMode::Idle;
    std::vector<RtWaypoint> points;
    void Describe(eng::Schema& s) {
        s.Field("id", id);
        s.Field("mode", mode);
        s.Field("points", points);
    }
};

/// A component with one field of every kind the tests need. Callbacks are recorded in Events()
/// as "id:callback"; `frameCallbacks` adds "id:update" and "id:late". The hooks let a test run
/// code inside a callback (they are not fields, so copies do not take them).
class RtProbe : public eng::Behaviour {
    ENG_COMPONENT(RtProbe)
public:
    std::string id = "?";
    int value = 7;
    float speed = 1.5f;
    RtMode mode = RtMode::Walk;
    eng::Vector3 offset{0, 0, 0};
    bool frameCallbacks = false;
    eng::Ref<eng::GameObject> target;
    eng::Ref<RtProbe> peer;
    eng::Ref<eng::Transform> pivot;
    std::vector<eng::Ref<eng::GameObject>> items;
    std::vector<RtRoute> routes;
    /// Read by other components; listed for scripts, never loaded.
    static int sCounter;

    // What the creation callback saw.
    eng::Vector3 awakePosition{0, 0, 0};
    eng::Ref<eng::GameObject> awakeTarget;
    uint64_t awakeFrame = 0;
    int updates = 0;

    std::function<void(RtProbe&)> onUpdate, onLateUpdate, onDisable, onDestroy;

    void Describe(eng::Schema& s) override {
        s.Field("id", id);
        s.Field("value", value);
        s.Field("speed", speed);
        s.Field("mode", mode);
        s.Field("offset", offset);
        s.Field("frameCallbacks", frameCallbacks);
        s.Field("target", target);
        s.Field("peer", peer);
        s.Field("pivot", pivot);
        s.Field("items", items);
        s.Field("routes", routes);
        s.Static("counter", sCounter);
        s.Method("Ping", &RtProbe::Ping);
        s.Method("Add", &RtProbe::Add);
    }
    void Ping() { E("ping"); }
    void Add(int n) { value += n; }
    void E(const std::string& what) { Events().push_back(id + ":" + what); }

    void Awake() override {
        awakePosition = transform().position();
        awakeTarget = target;
        awakeFrame = eng::Time::frameCount();
        E("awake");
    }
    void OnEnable() override { E("enable"); }
    void Start() override { E("start"); }
    void Update() override {
        ++updates;
        if (frameCallbacks) E("update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (frameCallbacks) E("late");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override {
        E("disable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        E("destroy");
        if (onDestroy) onDestroy(*this);
    }
};

/// A small polymorphic family: lookups by base type must find the derived ones.
class RtHitBase : public eng::Behaviour {
    ENG_COMPONENT(RtHitBase)
public:
    int hits = 0;
    void Describe(eng::Schema& s) override {
        s.Field("hits", hits);
        s.Method("Ping", &RtHitBase::Hit);
    }
    void Hit() { ++hits; }
};
class RtHitHead : public RtHitBase {
    ENG_COMPONENT(RtHitHead)
};
class RtHitBody : public RtHitBase {
    ENG_COMPONENT(RtHitBody)
};

/// A folder under the system temp dir used as the assets folder for one test. Writes files into it,
/// points the engine's asset root at it and restores the previous root when it goes away.
class TempAssets {
public:
    explicit TempAssets(const std::string& tag);
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes `text` to `relative` (folders created); returns the absolute path.
    std::string Write(const std::string& relative, const std::string& text) const;
    std::string Path(const std::string& relative) const { return (mRoot / relative).string(); }
    const std::filesystem::path& root() const { return mRoot; }
    /// Makes this folder the assets folder of the process and of `engine`.
    void Use(eng::Engine& engine) const;

private:
    std::filesystem::path mRoot;
    std::string mPreviousRoot;
};

/// "a b c" from the names of objects.
std::string Names(const std::vector<eng::GameObject*>& objects);
/// "a b c" from the ids of probes.
std::string Ids(const std::vector<RtProbe*>& probes);

}  // namespace rt_test
