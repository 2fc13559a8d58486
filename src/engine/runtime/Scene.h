#pragma once
// A scene owns its objects. Lookups walk the roots in order, depth first (scene order).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/GameObject.h"

namespace eng {

class Scene {
public:
    explicit Scene(std::string name = "Untitled");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return mName; }
    int buildIndex() const { return mBuildIndex; }
    void SetBuildIndex(int i) { mBuildIndex = i; }

    /// Creates an active, empty object (with its Transform) at the root or under `parent`.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return mRoots; }
    /// Object by a path of names from a root, joined with '/' (active or not).
    GameObject* FindByPath(const std::string& path) const;
    /// Visits every object in scene order; `activeOnly` skips inactive subtrees.
    void ForEach(const std::function<void(GameObject*)>& fn, bool activeOnly = false) const;
    size_t ObjectCount() const { return mObjects.size(); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class SceneBuilder;

    std::string mName;
    int mBuildIndex = -1;
    bool mLive = true;  // false while a loader builds it: no callbacks run yet
    std::vector<std::unique_ptr<GameObject>> mObjects;
    std::vector<GameObject*> mRoots;

    GameObject* Adopt(std::unique_ptr<GameObject> go, GameObject* parent);
    void RemoveRoot(GameObject* go);
    void AddRoot(GameObject* go);
    std::unique_ptr<GameObject> Release(GameObject* go);
};

}  // namespace eng
