#pragma once
// Components: the units of game code attached to objects, with their lifecycle callbacks.
//
// Callback order (pinned by a test, described in docs/engine.md):
//   OnValidate once per loaded file, after every field is set, before any Awake (not for copies)
//   Awake      once, when the object first becomes active in the hierarchy (also while disabled)
//   OnEnable   on every transition of (enabled && active in hierarchy) to true
//   Start      once, in the start pass of the frame after the first OnEnable
//   FixedUpdate / Update / LateUpdate / OnGUI   every frame (or fixed step) while enabled and active
//   OnDisable  on every transition to false, and before OnDestroy
//   OnDestroy  once, at the end of the frame in which it was destroyed (only if it was awoken)
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/runtime/Object.h"
#include "engine/runtime/Schema.h"
#include "engine/runtime/Task.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

/// What a component's OnValidate sees: which of its fields the document wrote, and where remarks go.
class ValidationContext {
public:
    virtual ~ValidationContext() = default;
    /// True when the scene or template document set this field (its name as listed in Describe).
    virtual bool Wrote(const std::string& field) const = 0;
    /// A remark about values the component prepared from its settings; --check-scene prints it,
    /// a normal load keeps quiet.
    virtual void Note(const std::string& message) = 0;
    /// A problem with the settings; the load goes on with the values as validated.
    virtual void Warn(const std::string& message) = 0;
};

/// The per-frame callbacks a component type overrides. The frame loop calls a callback only on
/// the components whose type has it (see Component::Callbacks).
enum ECallback : uint32_t {
    cCallbackFixedUpdate = 1u << 0,
    cCallbackUpdate = 1u << 1,
    cCallbackLateUpdate = 1u << 2,
    cCallbackOnGUI = 1u << 3,
    cCallbackAll = 0xfu,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    /// Type name as registered (used by scene files and scripts).
    virtual const char* TypeName() const = 0;
    /// Lists fields and bindable operations.
    virtual void Describe(Schema& s) {}
    /// Text form of the component for script prints (a text component prints its text).
    virtual std::string PrintValue() const;

    GameObject& gameObject() const { return *mOwner; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return mEnabled; }
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return mActiveAndEnabled; }

    // -- lookups on the same object and its hierarchy (see GameObject) --
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // -- timed calls (scaled game time; run from the next frame on; survive disable and
    //    deactivation; dropped when this component is destroyed) --
    /// Calls the bindable operation `method` after `delay` s.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float period);
    /// Calls `fn` after `delay` s; `name` allows cancelling and IsInvoking.
    void Invoke(std::function<void()> fn, float delay, const std::string& name = {});
    void InvokeRepeating(std::function<void()> fn, float delay, float period, const std::string& name = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

    // -- routines (coroutines owned by this component; keep running while it is disabled; end
    //    when its object is switched off or destroyed) --
    /// Runs the routine up to its first wait. Refused (with a log line) on an inactive object.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle h);
    void StopAllCoroutines();

    /// Calls a bindable operation by name; false when this component has none of that name.
    bool CallMethod(const std::string& method, const Json& arg = nullptr);

    /// Runs once when a scene or template file is loaded, after every field is set and every
    /// reference resolved and before any creation callback: the place to compute values derived
    /// from the settings (as an editor would when they are edited) and to report bad settings.
    /// Copies of live objects keep the values of their original and are not validated again.
    virtual void OnValidate(ValidationContext& ctx) {}

    // -- callbacks --
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    bool HasStarted() const { return mStarted; }
    bool HasAwoken() const { return mAwoken; }

    /// The per-frame callbacks this component's type overrides (ECallback bits). Types declared
    /// with ENG_COMPONENT work it out at compile time; any other type gets every callback.
    virtual uint32_t Callbacks() const { return cCallbackAll; }
    /// A small number per component type declared with ENG_COMPONENT (0 for any other type, also
    /// for an undeclared subclass of a declared one), for systems that keep per-type tables
    /// instead of hashing types. Worked out once per component.
    uint32_t TypeIndex() const {
        if (mTypeIndex == kNoTypeIndex) mTypeIndex = DeclaredTypeIndex();
        return mTypeIndex;
    }
    /// Number of type indices handed out so far (the largest index + 1).
    static uint32_t TypeIndexCount();

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class Scene;
    friend class SceneBuilder;

    GameObject* mOwner = nullptr;
    bool mEnabled = true;
    bool mActiveAndEnabled = false;  // last state reported through OnEnable/OnDisable
    bool mAwoken = false;
    bool mStarted = false;
    bool mDestroyed = false;         // OnDestroy ran
    uint64_t mEnableFrame = 0;       // frame of the OnEnable that queued Start
    uint64_t mAwakeSeq = 0;          // awake order; the frame loop calls components in this order
    uint32_t mCallbacks = 0;         // Callbacks() taken at awake
    uint64_t mDestroyFrame = 0;      // frame in (or after) which Destroy was called
    void RefreshActiveAndEnabled();
    /// Records a change of mActiveAndEnabled (the frame loop's callback lists follow it).
    void SetActiveAndEnabled(bool on);

    static constexpr uint32_t kNoTypeIndex = 0xffffffffu;
    mutable uint32_t mTypeIndex = kNoTypeIndex;  // TypeIndex(), once asked

protected:
    static uint32_t NextTypeIndex();
    virtual uint32_t DeclaredTypeIndex() const { return 0; }
};

namespace detail {
// A callback that a type does not override names Component's own member.
constexpr bool Overridden(void (Component::*)()) { return false; }
template <class Other>
constexpr bool Overridden(Other) { return true; }
}  // namespace detail

/// ECallback bits from the callbacks' member pointers as a component type sees them.
template <class F, class U, class L, class G>
constexpr uint32_t CallbackMask(F fixedUpdate, U update, L lateUpdate, G onGUI) {
    return (detail::Overridden(fixedUpdate) ? uint32_t(cCallbackFixedUpdate) : 0u) |
           (detail::Overridden(update) ? uint32_t(cCallbackUpdate) : 0u) |
           (detail::Overridden(lateUpdate) ? uint32_t(cCallbackLateUpdate) : 0u) |
           (detail::Overridden(onGUI) ? uint32_t(cCallbackOnGUI) : 0u);
}

/// A component with an enabled flag that game code switches (scripts, controllers).
class Behaviour : public Component {};

using ComponentFactory = std::function<std::unique_ptr<Component>()>;
/// True when a component is of the registered type or derived from it.
using ComponentTypeTest = std::function<bool(const Component*)>;

/// Creates components by type name for scene files and copies.
class ComponentRegistry {
public:
    static bool Register(const std::string& name, ComponentFactory factory, ComponentTypeTest isA = {});
    static std::unique_ptr<Component> Create(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    /// True when `c` is of the registered type `name` or of a type derived from it.
    static bool IsA(const Component* c, const std::string& name);
};

#define ENG_COMPONENT(T)                                                                  \
public:                                                                                   \
    static constexpr const char* kTypeName = #T;                                          \
    const char* TypeName() const override { return kTypeName; }                           \
    /* A subclass that does not declare itself may override more: it gets every callback. */ \
    uint32_t Callbacks() const override {                                                 \
        if (typeid(*this) != typeid(T)) return ::eng::cCallbackAll;                         \
        return ::eng::CallbackMask(&T::FixedUpdate, &T::Update, &T::LateUpdate, &T::OnGUI); \
    }                                                                                     \
    static uint32_t StaticTypeIndex() {                                                   \
        static const uint32_t index = NextTypeIndex();                                    \
        return index;                                                                     \
    }                                                                                     \
    uint32_t DeclaredTypeIndex() const override { return typeid(*this) == typeid(T) ? StaticTypeIndex() : 0; }

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
/// Registers a component type under its class name; place in the component's .cpp file.
#define ENG_REGISTER(T)                                                                          \
    static const bool ENG_CONCAT(kRegistered_, __LINE__) = ::eng::ComponentRegistry::Register( \
        #T, [] { return std::unique_ptr<::eng::Component>(new T()); },                           \
        [](const ::eng::Component* c) { return dynamic_cast<const T*>(c) != nullptr; })

}  // namespace eng
