#include "engine/runtime/GameObject.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Scene.h"

namespace eng {

GameObject::GameObject(std::string name) : mName(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->mOwner = this;
    mTransform = t.get();
    mComponents.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first (last added first), the Transform last.
    while (!mComponents.empty()) mComponents.pop_back();
}

void GameObject::SetLayer(int layer) { mLayer = std::clamp(layer, 0, 31); }

void GameObject::SetActive(bool active) {
    if (active == mActiveSelf) return;
    mActiveSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    const bool live = mScene && mScene->mLive;
    const bool want = live && mActiveSelf && (!mParent || mParent->mActiveInHierarchy);
    if (want == mActiveInHierarchy) return;
    mActiveInHierarchy = want;
    Engine* engine = Engine::Current();
    if (want) {
        mEverActive = true;
        // Index loop: Awake may add components, and may switch this object off again.
        for (size_t i = 0; i < mComponents.size() && mActiveInHierarchy; ++i) {
            Component* c = mComponents[i].get();
            if (!c->mAwoken) {
                c->mAwoken = true;
                if (engine) engine->OnComponentAwake(c);
                c->Awake();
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
    if (mActiveInHierarchy) {
        Ref<Component> guard(raw);
        raw->mAwoken = true;
        if (Engine* e = Engine::Current()) e->OnComponentAwake(raw);
        raw->Awake();
        if (guard) raw->RefreshActiveAndEnabled();
    }
}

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
    if (Engine* e = Engine::Current()) e->MarkPersistent(root());
}

void GameObject::CollectInChildrenRaw(std::vector<Component*>& out, bool includeInactive,
                                      const std::function<bool(Component*)>& match) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (auto& c : mComponents)
        if (match(c.get())) out.push_back(c.get());
    for (GameObject* ch : mChildren) ch->CollectInChildrenRaw(out, includeInactive, match);
}

GameObject* GameObject::Find(const std::string& name) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    GameObject* found = nullptr;
    e->ForEachActive([&](GameObject* g) {
        if (g->mName == name) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    GameObject* found = nullptr;
    e->ForEachActive([&](GameObject* g) {
        if (g->mTag == tag) {
            found = g;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    if (Engine* e = Engine::Current())
        e->ForEachActive([&](GameObject* g) {
            if (g->mTag == tag) out.push_back(g);
            return true;
        });
    return out;
}

void Destroy(GameObject* go, float delay) {
    if (Engine* e = Engine::Current(); e && go) e->DestroyObject(go, delay);
}

void Destroy(Component* c, float delay) {
    if (Engine* e = Engine::Current(); e && c) e->DestroyComponent(c, delay);
}

}  // namespace eng
