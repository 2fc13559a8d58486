/*
 * Keeps game objects findable by name and tag, and drives their activity, components and messages.
 * Two process-wide indexes map a name or tag to its objects, and the constructor, destructor and
 * setters keep them in step with the fields. Activity flows downward: a change recomputes the
 * object's state, runs component callbacks, then moves on to its children. Static lookups take an
 * index list, filter it and leave the ordering to the current engine. Callbacks run inside these
 * calls and may change the hierarchy, so several loops work on copies or handles.
 */
#include "engine/runtime/GameObject.h"

#include <algorithm>
#include <unordered_map>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

namespace eng {

namespace {

/// Every object by its name or its tag; each object knows its place in its list, so adding and
/// removing cost no search. Lists are unordered: lookups sort what they find into scene order.
struct ObjectIndex {
    std::unordered_map<std::string, std::vector<GameObject*>> lists;
};
// A function-local static is built on first use, so objects created during static initialisation
// already find the index ready.
ObjectIndex& Names() {
    static ObjectIndex index;
    return index;
}
ObjectIndex& Tags() {
    static ObjectIndex index;
    return index;
}

}  // namespace

namespace {
using Slot = size_t GameObject::*;
// The slot argument picks mNameSlot or mTagSlot, so one function serves both indexes. The size
// before the push is the position the object is about to take.
void IndexAdd(ObjectIndex& index, const std::string& key, GameObject* g, Slot slot) {
    auto& list = index.lists[key];
    g->*slot = list.size();
    list.push_back(g);
}
// Fills the gap with the last entry. Removing A from [A, B, C] puts C in slot 0, records 0 in C
// and leaves [C, B]. The key must still be the one the object was added under, because its slot is
// a position in that list.
void IndexRemove(ObjectIndex& index, const std::string& key, GameObject* g, Slot slot) {
    auto it = index.lists.find(key);
    if (it == index.lists.end()) return;
    auto& list = it->second;
    GameObject* moved = list.back();
    list[g->*slot] = moved;
    moved->*slot = g->*slot;
    list.pop_back();
    // Dropping empty lists keeps the map from growing with names and tags no longer in use.
    if (list.empty()) index.lists.erase(it);
}
}  // namespace

// The Transform is placed directly as the first component, without Awake: a new object has no
// scene, so it is inactive until RefreshActive finds it in a live one.
GameObject::GameObject(std::string name) : mName(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->mOwner = this;
    mTransform = t.get();
    mComponents.push_back(std::move(t));
    IndexAdd(Names(), mName, this, &GameObject::mNameSlot);
    IndexAdd(Tags(), mTag, this, &GameObject::mTagSlot);
}

GameObject::~GameObject() {
    // Components go first (last added first), the Transform last.
    while (!mComponents.empty()) mComponents.pop_back();
    IndexRemove(Names(), mName, this, &GameObject::mNameSlot);
    IndexRemove(Tags(), mTag, this, &GameObject::mTagSlot);
}

void GameObject::SetName(std::string n) {
    if (n == mName) return;
    // Must run while mName still holds the old name, which is the key of the list to leave. SetTag
    // follows the same order.
    IndexRemove(Names(), mName, this, &GameObject::mNameSlot);
    mName = std::move(n);
    IndexAdd(Names(), mName, this, &GameObject::mNameSlot);
}

void GameObject::SetTag(std::string t) {
    if (t == mTag) return;
    IndexRemove(Tags(), mTag, this, &GameObject::mTagSlot);
    mTag = std::move(t);
    IndexAdd(Tags(), mTag, this, &GameObject::mTagSlot);
}

namespace {
/// The objects of `list` that a scene lookup may return: active, in `engine`'s scenes.
std::vector<GameObject*> Candidates(const Engine& engine, const std::vector<GameObject*>& list) {
    // A separate vector lets callers sort the result; sorting the index's own list would
    // invalidate the slots stored in its objects.
    std::vector<GameObject*> out;
    for (GameObject* g : list)
        if (g->activeInHierarchy() && engine.Owns(g)) out.push_back(g);
    return out;
}
}  // namespace

void GameObject::SetLayer(int layer) { mLayer = std::clamp(layer, 0, 31); }

// Changes the object's own switch. Under an inactive parent nothing else happens yet; the switch
// takes effect when the parent's refresh reaches this object.
void GameObject::SetActive(bool active) {
    if (active == mActiveSelf) return;
    mActiveSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const bool live = mScene && mScene->mLive;
    const bool want = live && mActiveSelf && (!mParent || mParent->mActiveInHierarchy);
    // An unchanged result ends the walk here, since descendants depend on their ancestors through
    // this flag alone.
    if (want == mActiveInHierarchy) return;
    // Set before the callbacks run, so they and the children's refresh see the new state, and a
    // nested SetActive compares against it.
    mActiveInHierarchy = want;
    Engine* engine = Engine::Current();
    if (want) {
        mEverActive = true;
        // Index loop: Awake may add components, and may switch this object off again.
        for (size_t i = 0; i < mComponents.size() && mActiveInHierarchy; ++i) {
            Component* c = mComponents[i].get();
            if (!c->mAwoken) {
                // Marked before the call, so a nested refresh started from Awake cannot wake the
                // component a second time.
                c->mAwoken = true;
                if (engine) engine->OnComponentAwake(c);
                c->Awake();
                // Awake switched the object off, and that nested refresh has already handled the
                // components.
                if (!mActiveInHierarchy) break;
            }
            c->RefreshActiveAndEnabled();
        }
    } else {
        for (size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            c->RefreshActiveAndEnabled();
            // Routines end when their object is switched off; timed calls survive.
            if (engine) engine->scheduler().StopAll(c);
        }
    }
    // Callbacks may reparent children and so alter mChildren during the walk. The copy keeps the
    // iteration valid, and the parent test skips a child that has moved elsewhere.
    const std::vector<GameObject*> kids = mChildren;
    for (GameObject* ch : kids) {
        Ref<GameObject> guard(ch);
        if (guard && ch->mParent == this) ch->RefreshActive();
    }
}

GameObject* GameObject::root() {
    GameObject* g = this;
    while (g->mParent) g = g->mParent;
    return g;
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (GameObject* c : mChildren)
        if (c->mName == name) return c;
    return nullptr;
}

// Walks one name at a time: "Arm/Hand" looks for "Arm" here, then "Hand" below it. Empty parts are
// skipped, so "Arm//Hand" gives the same result and an empty path returns this object. With
// duplicate names the first child is followed, without backtracking; a missing part gives null.
GameObject* GameObject::FindByPath(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) cur = cur->FindChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = mName;
    for (const GameObject* g = mParent; g; g = g->mParent) p = g->mName + "/" + p;
    return p;
}

Component* GameObject::AddComponent(const std::string& typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) {
        Debug::LogWarning("AddComponent: unknown component type \"" + typeName + "\"");
        return nullptr;
    }
    Component* raw = c.get();
    AddComponentInternal(std::move(c));
    return raw;
}

void GameObject::AddComponentInternal(std::unique_ptr<Component> c) {
    c->mOwner = this;
    Component* raw = c.get();
    mComponents.push_back(std::move(c));
    // On an inactive object Awake is left to RefreshActive, which wakes the component on
    // activation.
    if (mActiveInHierarchy) {
        // Awake may destroy the component, so the handle is checked before it is used again.
        Ref<Component> guard(raw);
        raw->mAwoken = true;
        if (Engine* e = Engine::Current()) e->OnComponentAwake(raw);
        raw->Awake();
        if (guard) raw->RefreshActiveAndEnabled();
    }
}

// Exact names win over derived types: with a derived component listed before one of the requested
// type, the latter is returned.
Component* GameObject::GetComponentByName(const std::string& typeName) const {
    for (auto& c : mComponents)
        if (typeName == c->TypeName()) return c.get();
    // A registered base type: the first component derived from it.
    for (auto& c : mComponents)
        if (ComponentRegistry::IsA(c.get(), typeName)) return c.get();
    return nullptr;
}

void GameObject::SendMessage(const std::string& method, const Json& arg) {
    // Take handles first: a receiver may destroy or add components.
    std::vector<Ref<Component>> targets;
    for (auto& c : mComponents) targets.emplace_back(c.get());
    // Disabled components receive it too, as a message by name does not depend on activity.
    for (auto& r : targets)
        if (Component* c = r.Get()) c->CallMethod(method, arg);
}

// Gathers the receivers before sending, so handlers can change the hierarchy freely. An inactive
// object cuts off its whole subtree. Activity is tested during gathering, so an object switched
// off by an earlier receiver still gets the message.
void GameObject::BroadcastMessage(const std::string& method, const Json& arg) {
    std::vector<Ref<GameObject>> objects;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        if (!g->mActiveInHierarchy) return;
        objects.emplace_back(g);
        for (GameObject* c : g->mChildren) collect(c);
    };
    collect(this);
    for (auto& r : objects)
        if (GameObject* g = r.Get()) g->SendMessage(method, arg);
}

void GameObject::DontDestroyOnLoad() {
    // The root is marked because a child belongs to its root's hierarchy.
    if (Engine* e = Engine::Current()) e->MarkPersistent(root());
}

void GameObject::CollectInChildrenRaw(std::vector<Component*>& out, bool includeInactive,
                                      const std::function<bool(Component*)>& match) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (auto& c : mComponents)
        if (match(c.get())) out.push_back(c.get());
    for (GameObject* ch : mChildren) ch->CollectInChildrenRaw(out, includeInactive, match);
}

// Returns null without a current engine or when no object bears the name.
GameObject* GameObject::Find(const std::string& name) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto it = Names().lists.find(name);
    if (it == Names().lists.end()) return nullptr;
    return e->FirstInSceneOrder(Candidates(*e, it->second));
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    auto it = Tags().lists.find(tag);
    if (it == Tags().lists.end()) return nullptr;
    return e->FirstInSceneOrder(Candidates(*e, it->second));
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    Engine* e = Engine::Current();
    if (!e) return {};
    auto it = Tags().lists.find(tag);
    if (it == Tags().lists.end()) return {};
    std::vector<GameObject*> out = Candidates(*e, it->second);
    // Index order shifts with removals, so the matches are sorted before they are returned.
    e->SortInSceneOrder(out);
    return out;
}

void Destroy(GameObject* go, float delay) {
    // Without a current engine, or with a null object, the call does nothing.
    if (Engine* e = Engine::Current(); e && go) e->DestroyObject(go, delay);
}

void Destroy(Component* c, float delay) {
    if (Engine* e = Engine::Current(); e && c) e->DestroyComponent(c, delay);
}

}  // namespace eng
