/*
 * Keeps a scene's objects in one flat owning list, beside raw pointers to the roots, and finds or
 * visits objects by walking down from those roots. Release takes an object out of the owning list
 * but leaves the root list and the parent links alone, so its caller must settle those.
 */
#include "engine/runtime/Scene.h"

#include <algorithm>

namespace eng {

Scene::Scene(std::string name) : mName(std::move(name)) {}

Scene::~Scene() {
    // Children before parents is not required: objects are owned flat and hold no ownership.
    mRoots.clear();
    while (!mObjects.empty()) mObjects.pop_back();
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    GameObject* go = Adopt(std::make_unique<GameObject>(name), parent);
    go->RefreshActive();
    return go;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> go, GameObject* parent) {
    GameObject* raw = go.get();
    raw->mScene = this;
    raw->mParent = parent;
    if (parent) parent->mChildren.push_back(raw);
    else mRoots.push_back(raw);
    mObjects.push_back(std::move(go));
    return raw;
}

void Scene::RemoveRoot(GameObject* go) { mRoots.erase(std::remove(mRoots.begin(), mRoots.end(), go), mRoots.end()); }

void Scene::AddRoot(GameObject* go) {
    if (std::find(mRoots.begin(), mRoots.end(), go) == mRoots.end()) mRoots.push_back(go);
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    auto it = std::find_if(mObjects.begin(), mObjects.end(), [go](auto& p) { return p.get() == go; });
    if (it == mObjects.end()) return nullptr;
    // Ownership leaves the entry first; the last entry then fills the gap, so the owning list
    // keeps no particular order.
    std::unique_ptr<GameObject> out = std::move(*it);
    *it = std::move(mObjects.back());
    mObjects.pop_back();
    return out;
}

GameObject* Scene::FindByPath(const std::string& path) const {
    const size_t slash = path.find('/');
    // Without a slash this takes the whole path; "A/B/C" splits into "A" and "B/C".
    const std::string first = path.substr(0, slash);
    for (GameObject* r : mRoots) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        // Roots may share a name, so a failed search below one goes on to the next.
        if (GameObject* g = r->FindByPath(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

void Scene::ForEach(const std::function<void(GameObject*)>& fn, bool activeOnly) const {
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (activeOnly && !g->activeInHierarchy()) return;
        fn(g);
        for (GameObject* c : g->children()) walk(c);
    };
    // Walks a copy, so the loop holds when fn changes the root list.
    const std::vector<GameObject*> roots = mRoots;
    for (GameObject* r : roots) walk(r);
}

}  // namespace eng
