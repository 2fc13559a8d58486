/*
 * Runs the operations that scene data binds to a click, and keeps the button's pressed state and
 * tint. Click and submit events both go to Press, which runs the bound calls first and the code
 * listeners after them. Each bound call finds its target object by path and hands its method name
 * to that object's components. The layout pass stores the group lock that IsInteractable reads and
 * picks the tint, so a press changes the colour at the next layout pass.
 */
#include "engine/ui/Button.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Graphic.h"

namespace eng {

ENG_REGISTER(Button);

void Codec<CallArgument>::Read(const Json& j, CallArgument& v, FieldContext& ctx) {
    // On an object or array, v keeps the value it had and the problem is reported through ctx.
    if (j.is_null() || j.is_number() || j.is_boolean() || j.is_string()) v.value = j;
    else ReportWrongType(ctx, "number or text", j);
}

GameObject* ResolveCallTarget(const std::string& path, GameObject* caller) {
    if (path.empty() || path == ".") return caller;
    // A bare ".." has no slash, so it needs its own test. Paths such as "Canvas/Links" are not
    // relative and are looked up through the engine.
    const bool relative = path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "..";
    if (!relative) {
        Engine* e = Engine::Current();
        return e ? e->FindByPath(path) : nullptr;
    }
    GameObject* cur = caller;
    size_t start = 0;
    // For "../a", the first part moves to the parent and the second to its child a; empty and "."
    // parts stay put. A missing parent or child makes cur null, which ends the walk and is the
    // result.
    while (cur && start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (part == "..") cur = cur->parent();
        else if (!part.empty() && part != ".") cur = cur->FindChild(part);
        start = slash + 1;
    }
    return cur;
}

void InvokeBoundCalls(const std::vector<BoundCall>& calls, GameObject* caller, const Json& defaultArg) {
    // Copy first: a call may rewrite or destroy the list's owner.
    const std::vector<BoundCall> copy = calls;
    // Taken before the loop so that warnings can still name the caller after a call has destroyed
    // it.
    const std::string from = caller ? caller->Path() : std::string("?");
    Ref<GameObject> callerRef(caller);
    for (const BoundCall& call : copy) {
        // Fetched again for each call, as an earlier one may have destroyed the caller. Empty and
        // relative targets then resolve to null and are skipped with a warning, while absolute
        // paths still work.
        GameObject* self = callerRef.Get();
        GameObject* target = ResolveCallTarget(call.target, self);
        // An explicit null in the scene data counts as no argument, so defaultArg is passed for it
        // too.
        const Json& arg = call.arg.value.is_null() ? defaultArg : call.arg.value;
        if (!target) {
            Debug::LogWarning(from + ": bound call target \"" + call.target + "\" not found");
            continue;
        }
        if (!call.component.empty()) {
            Component* c = target->GetComponentByName(call.component);
            if (!c) {
                Debug::LogWarning(from + ": \"" + target->Path() + "\" has no component " + call.component);
                continue;
            }
            if (!c->CallMethod(call.method, arg))
                Debug::LogWarning(from + ": " + call.component + " has no operation \"" + call.method + "\"");
            continue;
        }
        // References are collected first because an operation may add or destroy components while
        // the calls run. Each surviving component gets the call, even after another has accepted
        // it.
        std::vector<Ref<Component>> comps;
        for (auto& c : target->components()) comps.emplace_back(c.get());
        bool called = false;
        for (auto& r : comps)
            if (Component* c = r.Get()) called |= c->CallMethod(call.method, arg);
        if (!called) Debug::LogWarning(from + ": \"" + target->Path() + "\" has no operation \"" + call.method + "\"");
    }
}

void Button::Describe(Schema& s) {
    s.Field("interactable", interactable);
    s.Field("targetGraphic", targetGraphic);
    s.Field("normalColor", normalColor);
    s.Field("pressedColor", pressedColor);
    s.Field("disabledColor", disabledColor);
    s.Field("onClick", onClick);
    s.Method("Press", &Button::Press);
}

Graphic* Button::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::Press() {
    // Press can also be bound by name or called from game code, so the state is tested here and
    // not in the event handlers.
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // A bound call or listener may destroy this button. self is tested before mListeners is read
    // and again before each listener.
    Ref<Button> self(this);
    InvokeBoundCalls(onClick, &gameObject());
    if (!self.Get()) return;
    const auto listeners = mListeners;  // a listener may add or remove listeners
    for (const auto& fn : listeners) {
        if (!self.Get()) return;
        if (fn) fn();
    }
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) mPressed = true;
}

void Button::OnPointerUp(const PointerEventData&) { mPressed = false; }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::OnSubmit(const PointerEventData&) { Press(); }

void Button::OnUiLayout(const UiLayoutContext& ctx) {
    // Must be stored before IsInteractable is asked below. A lock also drops the press, so
    // unlocking while the finger is still down does not bring the pressed colour back.
    mGroupInteractable = ctx.interactable;
    if (!IsInteractable()) mPressed = false;
    if (Graphic* g = TargetGraphic())
        g->SetTint(!IsInteractable() ? disabledColor : mPressed ? pressedColor : normalColor);
}

void Button::OnDisable() {
    mPressed = false;
    // Leaves the graphic in the normal colour; disabledColor is for an enabled button that is not
    // interactable.
    if (Graphic* g = TargetGraphic()) g->SetTint(normalColor);
}

}  // namespace eng
