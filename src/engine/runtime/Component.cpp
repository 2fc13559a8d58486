/*
 * Turns a component's flags into its enable callbacks and hands its timers and routines to the
 * current engine's scheduler; with no current engine those calls do nothing.
 * RefreshActiveAndEnabled compares the wanted state with the last reported one and, on a change,
 * updates the engine's callback lists before it calls OnEnable or OnDisable. The registry at the
 * end maps type names to factories and type tests, which ENG_REGISTER fills during static
 * initialisation.
 */
#include "engine/runtime/Component.h"

#include <map>

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace eng {

Component::~Component() {
    if (Engine* e = Engine::Current()) {
        // Covers a component freed without a disable pass, as in the engine's destructor: its
        // entries must leave the callback lists first.
        if (mActiveAndEnabled && mCallbacks) e->CallbacksChanged(this, false);
        e->scheduler().StopAll(this);
        e->scheduler().Drop(this);
    }
}

std::string Component::PrintValue() const {
    return std::string(TypeName()) + " on " + (mOwner ? mOwner->Path() : std::string("?"));
}

Transform& Component::transform() const { return mOwner->transform(); }
const std::string& Component::name() const { return mOwner->name(); }
const std::string& Component::tag() const { return mOwner->tag(); }
bool Component::CompareTag(const std::string& t) const { return mOwner->CompareTag(t); }

void Component::SetEnabled(bool on) {
    if (mEnabled == on) return;
    mEnabled = on;
    RefreshActiveAndEnabled();
}

namespace {
uint32_t gTypeIndices = 1;  // 0: types without ENG_COMPONENT
}

// Called once per declared type, from the static in StaticTypeIndex. After three types the indices
// are 1 to 3 and TypeIndexCount gives 4.
uint32_t Component::NextTypeIndex() { return gTypeIndices++; }
uint32_t Component::TypeIndexCount() { return gTypeIndices; }

void Component::SetActiveAndEnabled(bool on) {
    if (on == mActiveAndEnabled) return;
    mActiveAndEnabled = on;
    // A zero mask means that no callback list holds this component.
    if (mCallbacks)
        if (Engine* e = Engine::Current()) e->CallbacksChanged(this, on);
}

void Component::RefreshActiveAndEnabled() {
    const bool want = mEnabled && mAwoken && !mDestroyed && mOwner && mOwner->activeInHierarchy();
    if (want == mActiveAndEnabled) return;
    // Stored before the callback runs, so a SetEnabled(false) inside OnEnable sees the new state
    // and leads to OnDisable at once.
    SetActiveAndEnabled(want);
    if (want) {
        if (!mStarted)
            if (Engine* e = Engine::Current()) e->QueueStart(this);
        OnEnable();
    } else {
        OnDisable();
    }
}

void Component::Invoke(const std::string& method, float delay) {
    Engine* e = Engine::Current();
    if (!e) return;
    // The timer holds a Ref, not this, and looks the name up only when it fires; a wrong name
    // therefore shows up after the delay.
    Ref<Component> self(this);
    e->scheduler().Invoke(this, method, [self, method] {
        if (Component* c = self.Get())
            if (!c->CallMethod(method))
                Debug::LogWarning(std::string("Trying to Invoke method: ") + c->TypeName() + "." + method +
                                  " couldn't be called.");
    }, delay);
}

void Component::InvokeRepeating(const std::string& method, float delay, float period) {
    Engine* e = Engine::Current();
    if (!e) return;
    Ref<Component> self(this);
    e->scheduler().Invoke(this, method, [self, method] {
        if (Component* c = self.Get()) c->CallMethod(method);
    }, delay, period > 0 ? period : 1e-6);
}

void Component::Invoke(std::function<void()> fn, float delay, const std::string& name) {
    if (Engine* e = Engine::Current()) e->scheduler().Invoke(this, name, std::move(fn), delay);
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float period, const std::string& name) {
    if (Engine* e = Engine::Current()) e->scheduler().Invoke(this, name, std::move(fn), delay, period > 0 ? period : 1e-6);
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::Current()) e->scheduler().Cancel(this);
}
void Component::CancelInvoke(const std::string& name) {
    if (Engine* e = Engine::Current()) e->scheduler().Cancel(this, name);
}
bool Component::IsInvoking() const {
    Engine* e = Engine::Current();
    return e && e->scheduler().IsInvoking(this);
}
bool Component::IsInvoking(const std::string& name) const {
    Engine* e = Engine::Current();
    return e && e->scheduler().IsInvoking(this, name);
}

TaskHandle Component::StartCoroutine(Task task) {
    Engine* e = Engine::Current();
    if (!e) return {};
    if (!mOwner || !mOwner->activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the the game object '" +
                          (mOwner ? mOwner->name() : std::string()) + "' is inactive!");
        // An empty handle tells the caller that nothing was started.
        return {};
    }
    return e->scheduler().Start(this, std::move(task));
}

void Component::StopCoroutine(TaskHandle h) {
    if (Engine* e = Engine::Current()) e->scheduler().Stop(h);
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::Current()) e->scheduler().StopAll(this);
}

bool Component::CallMethod(const std::string& method, const Json& arg) {
    // Operations have no table of their own: the component is visited with a schema that looks for
    // this one name.
    FindSchema fs(method);
    Visit(*this, fs);
    if (!fs.foundMethod) return false;
    fs.method.call(arg);
    return true;
}

namespace {
// A function-local static, because registrations in other source files may run before this file's
// own globals are built.
std::map<std::string, ComponentFactory>& Factories() {
    static std::map<std::string, ComponentFactory> f;
    return f;
}
std::map<std::string, ComponentTypeTest>& TypeTests() {
    static std::map<std::string, ComponentTypeTest> t;
    return t;
}
}  // namespace

bool ComponentRegistry::Register(const std::string& name, ComponentFactory factory, ComponentTypeTest isA) {
    // A name registered again replaces the earlier factory. The result only gives ENG_REGISTER's
    // static bool something to be initialised with.
    Factories()[name] = std::move(factory);
    if (isA) TypeTests()[name] = std::move(isA);
    return true;
}

bool ComponentRegistry::IsA(const Component* c, const std::string& name) {
    if (!c) return false;
    // The exact type matches without a registered test; derived types need the test.
    if (name == c->TypeName()) return true;
    auto it = TypeTests().find(name);
    return it != TypeTests().end() && it->second(c);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::Has(const std::string& name) { return Factories().count(name) != 0; }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, f] : Factories()) out.push_back(n);
    return out;
}

}  // namespace eng
