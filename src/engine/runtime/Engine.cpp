/*
 * Owns the active scene and the persistent one and drives them a frame at a time: clock, start
 * pass, fixed steps, Update, scheduler, LateUpdate, rendering hooks, then destroys and scene
 * loads. Components take part through lists sorted by awake order, which CallbacksChanged edits as
 * they are enabled and disabled. Destroys and requested loads are recorded when asked for and
 * carried out near the end of Frame. The start and destroy queues hold handles, so an entry whose
 * object is gone is simply skipped. A new scene is built completely before SwitchTo tears the old
 * one down.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/SceneLoader.h"

namespace eng {
namespace {
Engine* gCurrent = nullptr;
}

Engine::Engine() : mScene(std::make_unique<Scene>("Untitled")), mPersistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Engines nest: the new one becomes current and remembers the one before, which the destructor
    // puts back. The asset root is copied, so a later SetAssetRoot does not change this copy.
    mPrevious = gCurrent;
    gCurrent = this;
    mAssetRoot = AssetRoot();
    Debug::SetTimeSource([] { return TimeState::Get().time; });
}

Engine::~Engine() {
    // Tear down without callbacks into systems that may already be gone.
    mSystems.clear();
    // Cleared while the owners of timers and routines still exist. gCurrent is reset only at the
    // end, because component destructors reach the scheduler through it; the second Clear drops
    // whatever was added during the two resets.
    mScheduler.Clear();
    mScene.reset();
    mPersistent.reset();
    mScheduler.Clear();
    if (gCurrent == this) gCurrent = mPrevious;
}

Engine* Engine::Current() { return gCurrent; }

void Engine::AddSystem(EngineSystem* s) {
    mSystems.push_back(s);
    // The stable sort keeps systems of equal Order in the sequence in which they were added.
    std::stable_sort(mSystems.begin(), mSystems.end(), [](auto* a, auto* b) { return a->Order() < b->Order(); });
}

void Engine::RemoveSystem(EngineSystem* s) { mSystems.erase(std::remove(mSystems.begin(), mSystems.end(), s), mSystems.end()); }

uint64_t Engine::frame() const { return TimeState::Get().frame; }

namespace {
// Awake order, counted for the whole process so that a component awoken under one engine never
// matches an entry of another.
uint64_t gNextAwakeSeq = 1;

// Index i belongs to bit i of ECallback; CallbacksChanged relies on this when it tests 1u << i. A
// combined mask such as cCallbackAll gives -1.
int ListIndex(ECallback callback) {
    switch (callback) {
        case cCallbackFixedUpdate: return 0;
        case cCallbackUpdate: return 1;
        case cCallbackLateUpdate: return 2;
        case cCallbackOnGUI: return 3;
        default: return -1;
    }
}
}  // namespace

size_t Engine::CallbackListSize(ECallback callback) const {
    const int i = ListIndex(callback);
    return i < 0 ? 0 : mCallbackLists[i].entries.size();
}

void Engine::OnComponentAwake(Component* c) {
    // Numbers start at 1, so 0 marks a component that was not numbered.
    c->mAwakeSeq = gNextAwakeSeq++;
    // Kept in a field because ~Component needs the mask, and a virtual call from there would no
    // longer reach the derived type.
    c->mCallbacks = c->Callbacks() & cCallbackAll;
}

void Engine::CallbacksChanged(Component* c, bool on) {
    if (c->mAwakeSeq == 0) return;  // awoken under another engine
    for (int i = 0; i < kCallbackLists; ++i) {
        if (!(c->mCallbacks & (1u << i))) continue;
        CallbackList& list = mCallbackLists[i];
        // Entries stay sorted by awake number, so a component that is enabled again returns to its
        // old place in the calling order instead of going to the end.
        auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c->mAwakeSeq,
                                   [](const CallbackEntry& e, uint64_t seq) { return e.seq < seq; });
        const bool present = it != list.entries.end() && it->seq == c->mAwakeSeq;
        // Reporting the same state twice changes nothing and leaves the version alone.
        if (on == present) continue;
        if (on) list.entries.insert(it, CallbackEntry{c->mAwakeSeq, c->GetHandle()});
        else list.entries.erase(it);
        // Tells a ForEachLive pass in progress that its index may no longer fit the list.
        ++list.version;
    }
}

void Engine::QueueStart(Component* c) {
    // Queued twice when it is disabled and enabled again before its Start; the mStarted check in
    // RunStartPass makes the second entry harmless.
    c->mEnableFrame = TimeState::Get().frame;
    mStartQueue.push_back(c->GetHandle());
}

template <class F>
void Engine::ForEachLive(ECallback callback, F&& f) {
    // The callback must be a single flag, since a combined mask has no list.
    CallbackList& list = mCallbackLists[ListIndex(callback)];
    // Components awoken during the pass wait for the next frame. Callbacks may enable and disable
    // components (inserting into and erasing from this list); the pass then goes on after the
    // last component it called, in awake order, so it sees what a walk over every component would.
    // A component destroyed earlier in this frame still gets the frame's remaining callbacks,
    // because it goes away at the end of the frame, not at the Destroy call; one destroyed between
    // frames gets none.
    const uint64_t now = TimeState::Get().frame;
    const uint64_t end = gNextAwakeSeq;
    uint64_t version = list.version;
    size_t i = 0;
    while (i < list.entries.size()) {
        // A copy, because the callback may insert into the vector and move its entries.
        const CallbackEntry e = list.entries[i];
        // The list is sorted, so all entries after the first one that is too new are too new as
        // well.
        if (e.seq >= end) break;
        auto* c = static_cast<Component*>(Object::Resolve(e.handle));
        if (c && c->mActiveAndEnabled && c->mStarted && !(c->mDestroyPending && c->mDestroyFrame < now)) f(c);
        if (list.version == version) {
            ++i;
            continue;
        }
        // The place is searched again by awake number. With entries 3, 5, 8, if the call on 5
        // disables 3, the list becomes 5, 8 and the search gives index 1, which is 8; a plain ++i
        // would give 2 and skip it.
        version = list.version;
        i = size_t(std::upper_bound(list.entries.begin(), list.entries.end(), e.seq,
                                    [](uint64_t seq, const CallbackEntry& x) { return seq < x.seq; }) -
                   list.entries.begin());
    }
}

void Engine::RunStartPass() {
    const uint64_t now = TimeState::Get().frame;
    std::vector<Handle> queue;
    // Start may enable further components. They land in the emptied member queue and wait for the
    // next frame, while this pass walks its own list.
    queue.swap(mStartQueue);
    for (size_t i = 0; i < queue.size(); ++i) {
        auto* c = static_cast<Component*>(Object::Resolve(queue[i]));
        if (!c || c->mStarted) continue;
        if (!c->mActiveAndEnabled) continue;  // queued again when it is enabled
        if (c->mDestroyPending || c->gameObject().IsDestroyPending()) continue;
        // Enabled during this very frame, for example by a system's BeginFrame, so it is held over
        // to the next start pass.
        if (c->mEnableFrame >= now) {
            mStartQueue.push_back(queue[i]);
            continue;
        }
        // Set before the call, so that enabling the component again from inside Start does not
        // queue it once more.
        c->mStarted = true;
        c->Start();
    }
}

void Engine::Frame(double realDelta) {
    TimeState& t = TimeState::Get();
    // Raised before anything else, so components enabled since the last frame carry a smaller
    // number and can start in this one.
    ++t.frame;
    realDelta = std::max(0.0, realDelta);
    t.realtime += realDelta;
    // Clamp the unscaled step first, then scale it.
    t.unscaledDeltaTime = static_cast<float>(std::min<double>(realDelta, t.maximumDeltaTime));
    t.unscaledTime += t.unscaledDeltaTime;
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;

    // Systems are walked over a copy here and below, because a hook may add or remove systems.
    for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->BeginFrame();

    RunStartPass();

    // Fixed steps cut from the accumulated scaled time. The step length may change between steps.
    t.accumulator += t.deltaTime;
    int steps = 0;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    // The 1e-9 lets a step run when rounding leaves the sum just short of it.
    while (t.accumulator + 1e-9 >= t.fixedDeltaTime && steps < Time::kMaxFixedStepsPerFrame) {
        // Read once, so the amount taken off the accumulator and the length given to the systems
        // agree even if a callback changes the setting.
        const float step = t.fixedDeltaTime;
        t.accumulator -= step;
        t.fixedTime += step;
        ++t.fixedSteps;
        t.inFixedStep = true;
        ForEachLive(cCallbackFixedUpdate, [](Component* c) { c->FixedUpdate(); });
        for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->FixedStep(step);
        mScheduler.RunFixedStep();
        t.inFixedStep = false;
        ++steps;
    }
    // At the limit the backlog is dropped; otherwise a slow frame would hand its unpaid steps to
    // the next ones and slow those down too.
    if (steps >= Time::kMaxFixedStepsPerFrame) t.accumulator = 0.0;
    // Keep fixed time from drifting ahead of game time through rounding.
    t.fixedTime = std::min(t.fixedTime, t.time);

    ForEachLive(cCallbackUpdate, [](Component* c) { c->Update(); });
    mScheduler.RunFrame();
    ForEachLive(cCallbackLateUpdate, [](Component* c) { c->LateUpdate(); });

    for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->PreRender();
    ForEachLive(cCallbackOnGUI, [this](Component* c) {
        // Called before each component's OnGUI, not once per frame, so systems can tell the
        // drawing of one component from the next.
        for (EngineSystem* s : mSystems) s->BeforeOverlayComponent();
        c->OnGUI();
    });
    for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->PostRender();

    // Destroys come first, so objects destroyed in this frame get their callbacks before a load
    // takes the scene down.
    FlushDestroys();
    ProcessPendingLoad();
    for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->EndFrame();
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Engine::MarkPending(GameObject* go) {
    go->mDestroyPending = true;
    for (auto& c : go->components()) {
        // A component that is already pending keeps its first frame, which ForEachLive uses to
        // tell a destroy made in this frame from an older one.
        if (!c->mDestroyPending) c->mDestroyFrame = TimeState::Get().frame;
        c->mDestroyPending = true;
    }
    for (GameObject* ch : go->children()) MarkPending(ch);
}

void Engine::DestroyObject(GameObject* go, float delay) {
    if (!go) return;
    if (delay > 0.0f) {
        // The delayed call holds a Ref and comes back here with no delay; if the object has gone
        // by then, nothing happens.
        Ref<GameObject> target(go);
        mScheduler.InvokeInternal(go, [this, target] {
            if (GameObject* g = target.Get()) DestroyObject(g, 0.0f);
        }, delay);
        return;
    }
    // Also true for a child whose ancestor was destroyed earlier; it goes down with that ancestor
    // and needs no entry of its own.
    if (go->mDestroyPending) return;
    MarkPending(go);
    mDestroyQueue.push_back(go->GetHandle());
}

void Engine::DestroyComponent(Component* c, float delay) {
    if (!c) return;
    // Checked before the delay, so the refusal is logged at the call and no timer is set up.
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogWarning("Destroying the Transform of \"" + c->gameObject().name() + "\" is not permitted");
        return;
    }
    if (delay > 0.0f) {
        Ref<Component> target(c);
        mScheduler.InvokeInternal(c, [this, target] {
            if (Component* x = target.Get()) DestroyComponent(x, 0.0f);
        }, delay);
        return;
    }
    if (c->mDestroyPending) return;
    c->mDestroyPending = true;
    c->mDestroyFrame = TimeState::Get().frame;
    mDestroyQueue.push_back(c->GetHandle());
}

void Engine::DisableTree(GameObject* go) {
    // Counts by index and asks for the size each time, because OnDisable may add or remove
    // components. The children are copied for the same reason.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->mActiveAndEnabled) {
            // Leaves the callback lists before OnDisable runs, so the component already reads as
            // inactive inside its own callback.
            c->SetActiveAndEnabled(false);
            c->OnDisable();
        }
    }
    const auto kids = go->children();
    for (GameObject* ch : kids) DisableTree(ch);
}

void Engine::DestroyCallbacks(GameObject* go) {
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->mAwoken && !c->mDestroyed) {
            // Set before the call, so OnDestroy cannot run twice and RefreshActiveAndEnabled
            // cannot enable the component again. Components that were never awoken get no
            // OnDestroy.
            c->mDestroyed = true;
            c->OnDestroy();
        }
    }
    const auto kids = go->children();
    for (GameObject* ch : kids) DestroyCallbacks(ch);
}

// Lists a parent before its descendants. DestroyNow depends on this order when it walks the list
// backwards to free children first.
static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (GameObject* ch : go->children()) CollectSubtree(ch, out);
}

void Engine::DestroyNow(GameObject* go) {
    // Callbacks are game code and may free the object themselves, so the Ref is tested after each
    // of the two passes.
    Ref<GameObject> guard(go);
    DisableTree(go);
    if (!guard) return;
    DestroyCallbacks(go);
    if (!guard) return;
    std::vector<GameObject*> all;
    // Gathered after the callbacks, so children that they added are freed too.
    CollectSubtree(go, all);
    for (GameObject* g : all)
        for (auto& c : g->components()) {
            // Timers and routines of the whole tree are dropped before its first object is freed.
            mScheduler.StopAll(c.get());
            mScheduler.Drop(c.get());
        }
    Scene* scene = go->mScene;
    // Unlinked from the parent or the root list first, so neither keeps a pointer to a freed
    // object.
    if (go->mParent) {
        auto& sib = go->mParent->mChildren;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
        go->mParent = nullptr;
    } else if (scene) {
        scene->RemoveRoot(go);
    }
    // Delete children first so no object outlives its parent.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* g = *it;
        mScheduler.Drop(g);
        // The scene owns its objects: Release hands the ownership over and reset frees the object.
        // For A with children B and C the list is A, B, C and the order of freeing is C, B, A.
        if (g->mScene) g->mScene->Release(g).reset();
    }
}

void Engine::DestroyComponentNow(Component* c) {
    // Same order as for a whole object: disable, OnDestroy, then free, with a check after each
    // callback that the component still exists.
    Ref<Component> guard(c);
    if (c->mActiveAndEnabled) {
        c->SetActiveAndEnabled(false);
        c->OnDisable();
    }
    if (!guard) return;
    if (c->mAwoken && !c->mDestroyed) {
        c->mDestroyed = true;
        c->OnDestroy();
    }
    if (!guard) return;
    auto& comps = c->gameObject().mComponents;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    // Erasing the owning pointer frees the component; its destructor then clears its timers and
    // routines from the scheduler.
    if (it != comps.end()) comps.erase(it);
}

void Engine::FlushDestroys() {
    // Destroy callbacks may destroy more; run until the queue stays empty.
    for (int round = 0; round < 64 && !mDestroyQueue.empty(); ++round) {
        std::vector<Handle> q;
        // Swapped out, because the callbacks push new entries into the member queue during the
        // walk.
        q.swap(mDestroyQueue);
        for (const Handle& h : q) {
            Object* o = Object::Resolve(h);
            // Already gone, for example a child freed together with its parent earlier in this
            // round.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
        }
    }
}

void Engine::MarkPersistent(GameObject* go) {
    // Only a root can be made persistent; a child stays with its parent's scene, and a repeated
    // call does nothing.
    if (!go || go->mScene == mPersistent.get() || go->mParent) return;
    Scene* from = go->mScene;
    if (!from) return;
    std::vector<GameObject*> all;
    CollectSubtree(go, all);
    from->RemoveRoot(go);
    for (GameObject* g : all) {
        // Ownership moves object by object, because a scene holds each object of a tree
        // separately. The root lists of both scenes are changed apart from that, once for the
        // whole tree.
        auto owned = from->Release(g);
        if (!owned) continue;
        owned->mScene = mPersistent.get();
        mPersistent->mObjects.push_back(std::move(owned));
    }
    mPersistent->AddRoot(go);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    // A new object joins its parent's scene, so a child of a persistent object is persistent too.
    // Without a parent it goes to the active scene.
    Scene* s = parent && parent->mScene ? parent->mScene : mScene.get();
    return s->CreateObject(name, parent);
}

GameObject* Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
    // A live object wins over the template path; the path is used only when the reference is empty
    // or its object is gone.
    if (GameObject* live = prefab.object.Get()) return Instantiate(live, parent);
    if (prefab.path.empty()) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    Scene* s = parent && parent->mScene ? parent->mScene : mScene.get();
    return SceneBuilder::InstantiateTemplate(prefab.path, *s, parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, GameObject* parent) {
    if (GameObject* live = prefab.object.Get()) {
        Scene* s = parent && parent->mScene ? parent->mScene : mScene.get();
        return SceneBuilder::CloneObject(live, *s, parent, &position, &rotation);
    }
    if (prefab.path.empty()) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    Scene* s = parent && parent->mScene ? parent->mScene : mScene.get();
    return SceneBuilder::InstantiateTemplate(prefab.path, *s, parent, &position, &rotation);
}

GameObject* Engine::Instantiate(GameObject* original, GameObject* parent) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    Scene* s = parent && parent->mScene ? parent->mScene : mScene.get();
    return SceneBuilder::CloneObject(original, *s, parent);
}

void Engine::ForEachActive(const std::function<bool(GameObject*)>& fn) const {
    bool go = true;
    // Walks depth first, parent before children. An inactive object hides its whole branch, and
    // once fn returns false the shared flag stops every level of the walk.
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!go || !g->activeInHierarchy()) return;
        if (!fn(g)) {
            go = false;
            return;
        }
        for (size_t i = 0; i < g->children().size() && go; ++i) walk(g->children()[i]);
    };
    for (Scene* s : {mScene.get(), mPersistent.get()}) {
        // The root list is copied because fn may add or remove roots.
        const std::vector<GameObject*> roots = s->roots();
        for (GameObject* r : roots) {
            if (!go) return;
            walk(r);
        }
    }
}

bool Engine::Owns(const GameObject* go) const {
    return go && (go->mScene == mScene.get() || go->mScene == mPersistent.get());
}

namespace {
/// Where an object stands in scene order: its scene, then the index of each ancestor (and its
/// own) among its siblings, from the root down. Keys compare lexicographically; an ancestor's key
/// is a prefix of its descendants' and sorts first.
using SceneKey = std::vector<size_t>;
SceneKey KeyOf(const GameObject* go, const Scene* current, const Scene* persistent) {
    SceneKey key;
    // Collected from the object upwards and then reversed. For the child at index 1 of the root at
    // index 3 in the active scene, 1, 3, 0 turns into 0, 3, 1; the root's own key is 0, 3.
    for (const GameObject* g = go; g; g = g->parent()) {
        const auto& siblings = g->parent() ? g->parent()->children() : g->scene()->roots();
        key.push_back(size_t(std::find(siblings.begin(), siblings.end(), g) - siblings.begin()));
    }
    key.push_back(go->scene() == current ? 0 : go->scene() == persistent ? 1 : 2);
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

void Engine::SortInSceneOrder(std::vector<GameObject*>& objects) const {
    if (objects.size() < 2) return;
    // Each key is worked out once, before sorting, because it takes a search through the siblings
    // at every level.
    std::vector<std::pair<SceneKey, GameObject*>> keyed;
    keyed.reserve(objects.size());
    for (GameObject* g : objects) keyed.emplace_back(KeyOf(g, mScene.get(), mPersistent.get()), g);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < objects.size(); ++i) objects[i] = keyed[i].second;
}

GameObject* Engine::FirstInSceneOrder(const std::vector<GameObject*>& objects) const {
    if (objects.empty()) return nullptr;
    if (objects.size() == 1) return objects[0];
    GameObject* best = objects[0];
    // A single pass that keeps the smallest key, which avoids sorting the list. On equal keys the
    // earlier entry stays.
    SceneKey bestKey = KeyOf(best, mScene.get(), mPersistent.get());
    for (size_t i = 1; i < objects.size(); ++i) {
        SceneKey k = KeyOf(objects[i], mScene.get(), mPersistent.get());
        if (k < bestKey) {
            bestKey = std::move(k);
            best = objects[i];
        }
    }
    return best;
}

GameObject* Engine::FindByPath(const std::string& path) const {
    // The active scene is searched first, so it hides a persistent object with the same path.
    if (GameObject* g = mScene->FindByPath(path)) return g;
    return mPersistent->FindByPath(path);
}

// ---------------------------------------------------------------------------------------------
// Scenes

int Engine::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < mBuildList.size(); ++i)
        if (mBuildList[i] == name) return static_cast<int>(i);
    return -1;
}

std::string Engine::ResolveScenePath(const std::string& nameOrPath) const {
    // "Menu" becomes the assets folder + "/scenes/Menu.json", while "Menu.json" and "levels/Menu"
    // are taken as they are.
    if (nameOrPath.find('/') != std::string::npos ||
        (nameOrPath.size() > 5 && nameOrPath.compare(nameOrPath.size() - 5, 5, ".json") == 0))
        return nameOrPath;
    return mAssetRoot + "/scenes/" + nameOrPath + ".json";
}

static std::unique_ptr<Scene> BuildFrom(const std::shared_ptr<const Json>& doc, const std::string& label,
                                        const std::string& assetRoot, LoadReport& report) {
    if (!doc) return nullptr;
    return SceneBuilder::BuildScene(*doc, label, assetRoot, report);
}

static void ReportLoad(const LoadReport& report, std::string* error) {
    // Lesser problems become one warning each, also when the load fails. Fatal ones are joined
    // into a single error, and the caller's string is written only in that case.
    for (const LoadProblem& p : report.problems)
        if (!p.fatal) Debug::LogWarning(p.Text());
    if (report.ok() && report.omitted > 0)
        Debug::LogWarning("... and " + std::to_string(report.omitted) + " more problems in the scene file");
    if (!report.ok()) {
        std::string text = report.Summary();
        Debug::LogError("scene load failed:\n" + text);
        if (error) *error = text;
    }
}

void Engine::RecordLoadFailure(const std::string& problems) {
    ++mFailedLoads;
    mLastLoadError = problems;
}

bool Engine::LoadSceneNow(const std::string& nameOrPath, std::string* error) {
    LoadReport report;
    const std::string path = ResolveScenePath(nameOrPath);
    auto doc = SceneBuilder::ParseFile(path, report);
    auto next = BuildFrom(doc, path, mAssetRoot, report);
    ReportLoad(report, error);
    // The running scene has not been touched up to here, so a failed load leaves it in place.
    if (!next || !report.ok()) {
        RecordLoadFailure(report.Summary());
        return false;
    }
    // Looked up by the name the scene gives itself, not by the path it was loaded from; -1 when
    // the build list lacks it.
    const int idx = BuildIndexOf(next->name());
    next->SetBuildIndex(idx);
    SwitchTo(std::move(next));
    return true;
}

bool Engine::LoadSceneFromString(const std::string& json, const std::string& label, std::string* error) {
    LoadReport report;
    auto doc = SceneBuilder::ParseText(json, label, report);
    auto next = BuildFrom(doc, label, mAssetRoot, report);
    ReportLoad(report, error);
    if (!next || !report.ok()) {
        RecordLoadFailure(report.Summary());
        return false;
    }
    next->SetBuildIndex(BuildIndexOf(next->name()));
    SwitchTo(std::move(next));
    return true;
}

void Engine::RequestSceneLoad(const std::string& name) {
    // Replaces an earlier request that was not yet carried out, so the last one in a frame wins.
    // The switch happens in ProcessPendingLoad.
    mPending = std::make_unique<PendingLoad>();
    mPending->name = name;
}

void Engine::RequestSceneLoad(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(mBuildList.size())) {
        const std::string problem = "Scene with build index " + std::to_string(buildIndex) +
                                    " couldn't be loaded because it is not in the build list";
        Debug::LogError(problem);
        // Fails at once and leaves an earlier valid request standing.
        RecordLoadFailure(problem);
        return;
    }
    RequestSceneLoad(mBuildList[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // Nothing is read yet: the file is parsed and built in one go when ProcessPendingLoad
    // activates the operation.
    mAsync.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(mBuildList.size())) {
        const std::string problem = "Scene with build index " + std::to_string(buildIndex) +
                                    " couldn't be loaded because it is not in the build list";
        Debug::LogError(problem);
        RecordLoadFailure(problem);
        auto op = std::make_shared<AsyncOperation>();
        // Returned already finished, so code that waits for isDone does not wait for ever.
        op->failed = true;
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(mBuildList[static_cast<size_t>(buildIndex)]);
}

void Engine::ProcessPendingLoad() {
    // Asynchronous loads advance a step a frame and hold at 0.9 until activation is allowed.
    for (size_t i = 0; i < mAsync.size();) {
        auto op = mAsync[i];
        // An operation at 0 reaches 0.3, 0.6 and 0.9 in three frames and can switch the scene in
        // the fourth at the earliest.
        if (op->progress < 0.9f) {
            op->progress = std::min(0.9f, op->progress + 0.3f);
            ++i;
            continue;
        }
        // A held operation does not block those behind it.
        if (!op->allowSceneActivation) {
            ++i;
            continue;
        }
        // Taken off the list before loading, because the callbacks run by the switch may start
        // further operations. The local pointer keeps this one alive.
        mAsync.erase(mAsync.begin() + static_cast<long>(i));
        std::string err;
        if (LoadSceneNow(op->sceneName, &err)) {
            op->progress = 1.0f;
        } else {
            op->failed = true;
        }
        op->isDone = true;
        return;  // one switch per frame
    }
    if (!mPending) return;
    // Moved out first, so a request made by the new scene's callbacks is kept for the next frame
    // instead of being overwritten.
    auto pending = std::move(mPending);
    LoadSceneNow(pending->name);
}

namespace {
struct UnloadListener {
    int id;
    std::function<void(const std::string&)> fn;
};
// One list for the whole process, shared by all engines.
std::vector<UnloadListener>& UnloadListeners() {
    static std::vector<UnloadListener> listeners;
    return listeners;
}
}  // namespace

int SceneManager::AddSceneUnloaded(std::function<void(const std::string& sceneName)> fn) {
    static int nextId = 1;
    UnloadListeners().push_back({nextId, std::move(fn)});
    // Ids count up from 1 and are what RemoveSceneUnloaded takes; an unknown id removes nothing.
    return nextId++;
}

void SceneManager::RemoveSceneUnloaded(int id) {
    auto& l = UnloadListeners();
    l.erase(std::remove_if(l.begin(), l.end(), [id](const UnloadListener& u) { return u.id == id; }), l.end());
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
    if (mScene) {
        // Systems hear of the unloading while the old scene is still whole.
        for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->SceneUnloading(*mScene);
        // Every component of the old scene is disabled, then every one is destroyed.
        // The callbacks may create objects (adding roots), so both passes walk a copy of the root
        // list; objects created during the teardown go down with the old scene without callbacks.
        const std::vector<GameObject*> roots = mScene->roots();
        for (GameObject* r : roots) DisableTree(r);
        for (GameObject* r : roots) DestroyCallbacks(r);
        std::vector<GameObject*> all;
        // Reads the root list afresh, unlike the two passes above, so objects created by the
        // callbacks also lose their timers and routines.
        for (GameObject* r : mScene->roots()) CollectSubtree(r, all);
        for (GameObject* g : all)
            for (auto& c : g->components()) {
                mScheduler.StopAll(c.get());
                mScheduler.Drop(c.get());
            }
        // Copied because the scene is freed before the listeners get its name.
        const std::string oldName = mScene->name();
        mScene.reset();
        mScheduler.Prune();
        // Handles of the old scene no longer resolve and are removed; persistent components still
        // waiting for their Start stay queued.
        mStartQueue.erase(std::remove_if(mStartQueue.begin(), mStartQueue.end(), [](const Handle& h) { return !Object::Resolve(h); }),
                          mStartQueue.end());
        // Destroys still pending for objects that outlive the old scene (persistent ones) stay queued.
        mDestroyQueue.erase(std::remove_if(mDestroyQueue.begin(), mDestroyQueue.end(), [](const Handle& h) { return !Object::Resolve(h); }),
                            mDestroyQueue.end());
        // A copy: a listener may add or remove listeners.
        const std::vector<UnloadListener> listeners = UnloadListeners();
        for (const UnloadListener& l : listeners) l.fn(oldName);
    }
    mScene = std::move(next);
    ++mSceneSwitches;
    TimeState& t = TimeState::Get();
    // Set before activation, so the first callbacks of the new scene already see the new load
    // time.
    t.sceneLoadTime = t.time;
    SceneBuilder::ActivateScene(*mScene);
    // Systems are told after the scene has been activated, not before.
    for (EngineSystem* s : std::vector<EngineSystem*>(mSystems)) s->SceneLoaded(*mScene);
}

// ---------------------------------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& name) {
    // The static functions forward to the current engine. Without one a load does nothing, and the
    // queries give an empty name, -1 or 0.
    if (Engine* e = Engine::Current()) e->RequestSceneLoad(name);
}
void SceneManager::LoadScene(int buildIndex) {
    if (Engine* e = Engine::Current()) e->RequestSceneLoad(buildIndex);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine* e = Engine::Current();
    // Without an engine the caller still gets an object rather than null, but nothing advances it.
    return e ? e->LoadSceneAsync(name) : std::make_shared<AsyncOperation>();
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    Engine* e = Engine::Current();
    return e ? e->LoadSceneAsync(buildIndex) : std::make_shared<AsyncOperation>();
}
std::string SceneManager::GetActiveSceneName() {
    Engine* e = Engine::Current();
    return e ? e->activeScene().name() : std::string();
}
int SceneManager::GetActiveSceneBuildIndex() {
    Engine* e = Engine::Current();
    return e ? e->activeScene().buildIndex() : -1;
}
int SceneManager::sceneCountInBuildSettings() {
    Engine* e = Engine::Current();
    return e ? static_cast<int>(e->buildList().size()) : 0;
}

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    Engine* e = Engine::Current();
    return e ? e->Instantiate(prefab, parent) : nullptr;
}
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, GameObject* parent) {
    Engine* e = Engine::Current();
    return e ? e->Instantiate(prefab, position, rotation, parent) : nullptr;
}
GameObject* Instantiate(GameObject* original, GameObject* parent) {
    Engine* e = Engine::Current();
    return e ? e->Instantiate(original, parent) : nullptr;
}
GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, GameObject* parent) {
    Engine* e = Engine::Current();
    if (!e || !original) return nullptr;
    // Wrapped in a Prefab to reach the overload that takes a position. A null original returns
    // null here without the error line that the overload without a position logs.
    Prefab p;
    p.object = original;
    return e->Instantiate(p, position, rotation, parent);
}

void Codec<Prefab>::Read(const Json& j, Prefab& v, FieldContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v = {};
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // A string ending in ".json" names a template file; any other string is handled as an
        // object reference further down.
        if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) {
            v.path = s;
            v.object = nullptr;
            LoadReport report;
            // Loaded while the field is read, so a bad template is reported with the document that
            // names it and not at the first Instantiate.
            if (SceneBuilder::LoadTemplate(s, report)) return;
            // A required field reports the failure and keeps the path; an optional one is emptied.
            if (!ctx.FieldOptional()) {
                ctx.Problem("template \"" + TextExcerpt(s) + "\" could not be loaded: " + report.Summary(), true);
                return;
            }
            // Left out, with one warning per template and run (not one per copy of its owner).
            v = {};
            if (SceneBuilder::FirstMissing(s))
                ctx.Problem("template \"" + TextExcerpt(s) + "\" could not be loaded and is left out: " + report.Summary(),
                            false);
            return;
        }
    }
    bool isNull = false;
    GameObject* go = ReadObjectReference(j, ctx, isNull);
    if (go) {
        // Only one of object and path is set after reading, so Instantiate, which asks the object
        // first, and Write, which asks the path first, agree.
        v.object = go;
        v.path.clear();
    } else if (isNull) {
        v = {};
    }
}

Json Codec<Prefab>::Write(const Prefab& v, FieldContext& ctx) {
    if (!v.path.empty()) return v.path;
    return WriteObjectReference(v.object.Get(), ctx);
}

}  // namespace eng
