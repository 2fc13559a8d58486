#pragma once
// GameObject: name, tag, layer, activity, ordered children and the components it owns.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Transform.h"

namespace eng {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return mName; }
    void SetName(std::string n);
    const std::string& tag() const { return mTag; }
    void SetTag(std::string t);
    bool CompareTag(const std::string& t) const { return mTag == t; }
    int layer() const { return mLayer; }
    /// Layer 0..31; values outside are clamped.
    void SetLayer(int layer);

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    /// Shows or hides the object; callbacks of it and its descendants run synchronously inside.
    void SetActive(bool active);

    Transform& transform() const { return *mTransform; }
    GameObject* parent() const { return mParent; }
    const std::vector<GameObject*>& children() const { return mChildren; }
    GameObject* root();
    /// Direct child by name (active or not).
    GameObject* FindChild(const std::string& name) const;
    /// Descendant by a path of names joined with '/'.
    GameObject* FindByPath(const std::string& path) const;
    /// Names from the scene root down, joined with '/'.
    std::string Path() const;
    Scene* scene() const { return mScene; }

    /// Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AddComponentInternal(std::move(c));
        return raw;
    }
    Component* AddComponent(const std::string& typeName);

    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    /// First component of type T (or derived from T) on this object.
    template <class T>
    T* GetComponent() const {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First T on this object or a descendant, in hierarchy order (pre-order).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* c : mChildren)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->mParent)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    /// The component with this registered type name, or one derived from it.
    Component* GetComponentByName(const std::string& typeName) const;

    /// Calls the named operation on every component that has it ("no receiver required").
    void SendMessage(const std::string& method, const Json& arg = nullptr);
    /// The same on this object and every descendant that is active.
    void BroadcastMessage(const std::string& method, const Json& arg = nullptr);

    /// Keeps the object (its root hierarchy) across scene loads.
    void DontDestroyOnLoad();

    // Scene-wide lookups. Objects must be active in the hierarchy; order is scene order. They go
    // through an index of every object by name and by tag, so a lookup costs what the objects of
    // that name or tag cost, not what the scene holds.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class SceneBuilder;
    friend class Engine;

    std::string mName;
    std::string mTag = "Untagged";
    size_t mNameSlot = 0;  // place in the name index's list for mName
    size_t mTagSlot = 0;   // place in the tag index's list for mTag
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mEverActive = false;
    GameObject* mParent = nullptr;
    std::vector<GameObject*> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    Transform* mTransform = nullptr;
    Scene* mScene = nullptr;

    void AddComponentInternal(std::unique_ptr<Component> c);
    /// Recomputes active-in-hierarchy for this subtree and runs the resulting callbacks.
    void RefreshActive();
    void CollectInChildrenRaw(std::vector<Component*>& out, bool includeInactive,
                              const std::function<bool(Component*)>& match) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* ch : mChildren) ch->CollectInChildren<T>(out, includeInactive);
    }
};

template <class T> T* Component::GetComponent() const { return mOwner->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return mOwner->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return mOwner->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return mOwner->GetComponentsInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return mOwner->GetComponentInParent<T>(); }

template <class T>
Json Codec<Ref<T>>::Write(const Ref<T>& v, FieldContext& ctx) {
    T* t = v.Get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return WriteObjectReference(t, ctx);
    } else {
        if (ctx.WritesHandles()) {
            Handle h = t->GetHandle();
            return Json{{"$h", Json::array({h.index, h.generation})}};
        }
        return WriteObjectReference(&t->gameObject(), ctx);
    }
}

/// Destroys an object (with its descendants) or a component at the end of the frame, or after
/// `delay` s of scaled game time.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);

}  // namespace eng
