#pragma once
// Button: a pressable graphic that calls bound operations when clicked.
//
// onClick lists calls to the bindable operations of other components, written in scene files as
//   "onClick": [ { "target": "GamePlayManager", "component": "GamePlayManager", "method": "pauseFun" },
//                { "target": "Canvas/Links", "component": "Links", "method": "openURL", "arg": 2 } ]
// The target is resolved when the click happens: a path from a scene root, or relative to the
// button's object ("" or "." the object itself, "./a/b" below it, "../a" from its parent). With
// no component, every component of the target that has the operation is called.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Graphic;

/// The argument of a bound call: nothing, a number or a text (JSON null, number, bool or string).
struct CallArgument {
    Json value;
};

template <>
struct Codec<CallArgument> {
    static void Read(const Json& j, CallArgument& v, FieldContext& ctx);
    static Json Write(const CallArgument& v, FieldContext&) { return v.value; }
};

/// A call of a named operation on a component found by path at call time.
struct BoundCall {
    std::string target;     ///< object path (see above)
    std::string component;  ///< registered type name; empty: every component with the operation
    std::string method;     ///< bindable operation
    CallArgument arg;       ///< optional int, float or text argument

    void Describe(Schema& s) {
        s.Field("target", target);
        s.Field("component", component);
        s.Field("method", method);
        s.Field("arg", arg);
    }
};

/// Runs bound calls on behalf of `caller` (relative paths start there). A call without its own
/// argument passes `defaultArg`. Problems (missing object, component or operation) are warnings.
void InvokeBoundCalls(const std::vector<BoundCall>& calls, GameObject* caller, const Json& defaultArg = nullptr);
/// The object a bound-call path names, or null.
GameObject* ResolveCallTarget(const std::string& path, GameObject* caller);

class Button final : public Behaviour, public IPointerHandler, public IUiLayoutHook {
    ENG_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  ///< tinted by the state; none: the graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<BoundCall> onClick;

    void Describe(Schema& s) override;

    /// Also called on click (game code; dropped with the button).
    void AddListener(std::function<void()> fn) { mListeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { mListeners.clear(); }
    /// Runs the click (bound calls, then listeners) if the button can be used now.
    void Press();
    /// Interactable here and in every canvas group above (as of the last layout pass).
    bool IsInteractable() const { return interactable && mGroupInteractable; }
    bool isPressed() const { return mPressed; }

    unsigned HandledPointerEvents() const override { return cPointerDown | cPointerUp | cPointerClick | cSubmit; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit(const PointerEventData& e) override;
    void OnUiLayout(const UiLayoutContext& ctx) override;
    void OnDisable() override;

private:
    std::vector<std::function<void()>> mListeners;
    bool mPressed = false;
    bool mGroupInteractable = true;
    Graphic* TargetGraphic() const;
};

}  // namespace eng
