#pragma once
// The engine: the frame loop, the lifecycle bookkeeping, scenes and the systems that plug into
// the frame (input, physics, audio, rendering, UI live in their own layers and register here).
//
// One frame (Frame):
//   1. systems: BeginFrame (input sampled, UI pointer events)
//   2. start pass (components enabled before this frame that have not started)
//   3. fixed steps: FixedUpdate, systems' FixedStep (physics, collision callbacks), routines
//      waiting for the fixed step
//   4. Update
//   5. timed calls, then routines
//   6. LateUpdate
//   7. systems: PreRender (cameras), the overlay pass (OnGUI), systems: PostRender (retained UI,
//      present)
//   8. end of frame: deferred destroys, a pending scene switch, systems: EndFrame (screenshots)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/Time.h"

namespace eng {

/// A part of the engine that takes part in the frame. Lower `order` runs first in every phase.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void PreRender() {}
    virtual void BeforeOverlayComponent() {}
    virtual void PostRender() {}
    virtual void EndFrame() {}
    /// The old scene is about to be torn down / the new one has been activated.
    virtual void SceneUnloading(Scene& scene) {}
    virtual void SceneLoaded(Scene& scene) {}
};

/// Progress of an asynchronous scene load. Progress runs to 0.9 while loading and stays there
/// until activation is allowed; then the scene switches at the end of that frame.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string sceneName;
};

/// A template: an asset file or a live object that Instantiate copies.
struct Prefab {
    std::string path;          ///< template file, relative to the assets folder
    Ref<GameObject> object;    ///< or a live object
    bool empty() const { return path.empty() && !object; }
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process (the most recently created one still alive).
    static Engine* Current();

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    /// Runs one frame with `realDelta` s of real time since the last one.
    void Frame(double realDelta);

    Scene& activeScene() { return *mScene; }
    Scene& persistentScene() { return *mPersistent; }
    Scheduler& scheduler() { return mScheduler; }

    // -- scenes --
    void SetAssetRoot(std::string dir) { mAssetRoot = std::move(dir); }
    const std::string& assetRoot() const { return mAssetRoot; }
    /// The scenes in build order (empty until the game sets it at start-up).
    void SetBuildList(std::vector<std::string> names) { mBuildList = std::move(names); }
    const std::vector<std::string>& buildList() const { return mBuildList; }
    int BuildIndexOf(const std::string& name) const;
    /// Loads a scene file now, replacing the current scene (start-up, tests). On failure the
    /// current scene stays and the problems are in `error`.
    bool LoadSceneNow(const std::string& nameOrPath, std::string* error = nullptr);
    /// Builds a scene from JSON text now (tests).
    bool LoadSceneFromString(const std::string& json, const std::string& label, std::string* error = nullptr);
    /// Switches at the end of the frame.
    void RequestSceneLoad(const std::string& name);
    void RequestSceneLoad(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    /// Scene switches so far (a loop that measures real time restarts its clock after one).
    uint64_t sceneSwitchCount() const { return mSceneSwitches; }
    /// Scene loads that failed so far, requested ones included, and the last one's problems.
    uint64_t failedLoadCount() const { return mFailedLoads; }
    const std::string& lastLoadError() const { return mLastLoadError; }

    // -- objects --
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, GameObject* parent = nullptr);
    GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);
    void DestroyObject(GameObject* go, float delay);
    void DestroyComponent(Component* c, float delay);
    void MarkPersistent(GameObject* go);

    /// Objects active in the hierarchy, current scene then persistent ones, in scene order.
    void ForEachActive(const std::function<bool(GameObject*)>& fn) const;
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachActive([&](GameObject* g) {
            if (auto* t = g->GetComponent<T>()) {
                found = t;
                return false;
            }
            return true;
        });
        return found;
    }
    /// Components of a type on active objects, enabled or disabled, in scene order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        ForEachActive([&](GameObject* g) {
            for (T* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// Object by a path from a root of the current (or persistent) scene, active or not.
    GameObject* FindByPath(const std::string& path) const;
    /// True when `go` belongs to the current or the persistent scene of this engine.
    bool Owns(const GameObject* go) const;
    /// Sorts objects of this engine's scenes into scene order (current scene, then persistent
    /// ones; depth first, pre-order), the order a walk over the scene would meet them in.
    void SortInSceneOrder(std::vector<GameObject*>& objects) const;
    /// The first of `objects` in scene order, or null when empty.
    GameObject* FirstInSceneOrder(const std::vector<GameObject*>& objects) const;

    // -- lifecycle internals used by GameObject and Component --
    void OnComponentAwake(Component* c);
    /// A component with per-frame callbacks became active and enabled (`on`) or stopped being so.
    void CallbacksChanged(Component* c, bool on);
    void QueueStart(Component* c);
    uint64_t frame() const;
    bool quitRequested() const { return mQuit; }
    void RequestQuit() { mQuit = true; }
    /// Runs deferred destroys now (end of frame; tests may call it).
    void FlushDestroys();

    /// Components in the callback list of `callback` (one ECallback bit): active, enabled, and
    /// of a type that overrides it.
    size_t CallbackListSize(ECallback callback) const;

private:
    friend class SceneBuilder;
    std::unique_ptr<Scene> mScene;
    std::unique_ptr<Scene> mPersistent;
    Scheduler mScheduler;
    std::vector<EngineSystem*> mSystems;
    // One list per per-frame callback: the components of a type that has it while they are
    // active and enabled, in awake order, so a frame costs nothing for components without it.
    struct CallbackEntry {
        uint64_t seq;   // awake order
        Handle handle;
    };
    struct CallbackList {
        std::vector<CallbackEntry> entries;  // sorted by seq
        uint64_t version = 0;                // bumped on every insert and erase
    };
    static constexpr int kCallbackLists = 4;
    CallbackList mCallbackLists[kCallbackLists];
    std::vector<Handle> mStartQueue;
    std::vector<Handle> mDestroyQueue;      // objects and components
    std::string mAssetRoot;
    std::vector<std::string> mBuildList;
    struct PendingLoad {
        std::string name;
        std::string text;                   // JSON text (tests)
        std::shared_ptr<AsyncOperation> op;
    };
    std::unique_ptr<PendingLoad> mPending;
    std::vector<std::shared_ptr<AsyncOperation>> mAsync;
    bool mQuit = false;
    Engine* mPrevious = nullptr;
    uint64_t mSceneSwitches = 0;
    uint64_t mFailedLoads = 0;
    std::string mLastLoadError;

    void RunStartPass();
    static void MarkPending(GameObject* go);
    static void DisableTree(GameObject* go);
    static void DestroyCallbacks(GameObject* go);
    template <class F>
    void ForEachLive(ECallback callback, F&& f);
    void SwitchTo(std::unique_ptr<Scene> next);
    void ProcessPendingLoad();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    std::string ResolveScenePath(const std::string& nameOrPath) const;
    void RecordLoadFailure(const std::string& problems);
};

/// Scene switching as game code sees it.
class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::string GetActiveSceneName();
    static int GetActiveSceneBuildIndex();
    static int sceneCountInBuildSettings();

    /// Calls `fn` with the old scene's name once a scene switch has torn that scene down (every
    /// component of it disabled, then destroyed), before the new scene's creation callbacks run.
    /// Process-wide; returns an id for RemoveSceneUnloaded.
    static int AddSceneUnloaded(std::function<void(const std::string& sceneName)> fn);
    static void RemoveSceneUnloaded(int id);
};

/// Copies of templates or live objects; creation and activation callbacks run before it returns.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, GameObject* parent = nullptr);
GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, GameObject* parent = nullptr);
/// Components of a type on active objects (enabled or disabled), in scene order.
template <class T>
T* FindObjectOfType() { return Engine::Current() ? Engine::Current()->FindObjectOfType<T>() : nullptr; }
template <class T>
std::vector<T*> FindObjectsOfType() {
    return Engine::Current() ? Engine::Current()->FindObjectsOfType<T>() : std::vector<T*>{};
}

template <>
struct Codec<Prefab> {
    static void Read(const Json& j, Prefab& v, FieldContext& ctx);
    static Json Write(const Prefab& v, FieldContext& ctx);
};

}  // namespace eng
