/*
 * Static handlers turn browser events into calls on the device input queue as the events arrive,
 * with positions scaled by the canvas' current pixel scale. Each handler's return value tells the
 * browser whether to drop its own default action. Back actions take another route: page script
 * counts them, and PumpBackActions later turns the count into key taps. The gesture callback is
 * called directly from the handlers, since the browser grants its permissions only while such an
 * event is being handled.
 */
#include "engine/backends/web/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/backends/web/WebCanvas.h"
#include "engine/input/Input.h"

// The back action: one history entry is kept pushed, and each time the browser pops it the page
// counts one back action and pushes it again, so the page itself is never left by it.
// clang-format off
EM_JS(void, longshot_back_install, (), {
    if (typeof window === "undefined" || !window.history || Module["longshotBack"] !== undefined) return;
    Module["longshotBack"] = 0;
    window.history.pushState({longshot: 1}, "");
    window.addEventListener("popstate", function () {
        // The entry just popped is replaced at once, so the next back action again has one to pop.
        Module["longshotBack"]++;
        window.history.pushState({longshot: 1}, "");
    });
});
// Reads and clears the count together, so no action is delivered twice; the OR with 0 turns a
// missing counter into 0. The install has to run first, because it takes an existing counter as
// the sign that its listener is already in place.
EM_JS(int, longshot_back_take, (), {
    var n = Module["longshotBack"] | 0;
    Module["longshotBack"] = 0;
    return n;
});
// clang-format on

namespace eng {
namespace {

/// KeyboardEvent.code names ("KeyA", "Digit0", "ArrowUp", ...) as the engine's key codes.
KeyCode FromCode(std::string_view code) {
    // The letter's distance from A is added to the key code of A: KeyC gives A plus 2. This relies
    // on the engine's letter codes being consecutive, as the digits and function keys below do on
    // theirs.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    // F5 gives F1 plus 4. A name such as Fn parses as 0 and F13 as 13; both miss the range and go
    // on to the table. The copy is needed because atoi wants a terminated string, which a view
    // does not promise.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const int n = std::atoi(std::string(code.substr(1)).c_str());
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    struct Named {
        const char* code;
        KeyCode key;
    };
    // Keys the engine does not tell apart share a code here: both Enter keys are Return, and a
    // keyboard's back key is Escape.
    static const Named named[] = {
        {"Escape", KeyCode::Escape},        {"BrowserBack", KeyCode::Escape},  {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},         {"NumpadEnter", KeyCode::Return},  {"Tab", KeyCode::Tab},
        {"ShiftLeft", KeyCode::LeftShift},  {"ShiftRight", KeyCode::RightShift}, {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},  {"ArrowLeft", KeyCode::LeftArrow}, {"ArrowRight", KeyCode::RightArrow},
    };
    for (const Named& n : named)
        if (code == n.code) return n.key;
    return KeyCode::None;
}

}  // namespace

// The object passes itself as user data to every handler, so it must stay at one address while
// they are registered.
WebInput::WebInput(WebCanvas& canvas) : mCanvas(canvas) {
    const char* sel = canvas.Selector().c_str();
    auto touch = [](int type, const EmscriptenTouchEvent* e, void* self) { return OnTouch(type, e, self); };
    emscripten_set_touchstart_callback(sel, this, true, touch);
    emscripten_set_touchmove_callback(sel, this, true, touch);
    emscripten_set_touchend_callback(sel, this, true, touch);
    emscripten_set_touchcancel_callback(sel, this, true, touch);
    auto mouse = [](int type, const EmscriptenMouseEvent* e, void* self) { return OnMouse(type, e, self); };
    emscripten_set_mousedown_callback(sel, this, true, mouse);
    // Release and movement are heard on the whole document, so a drag that leaves the canvas still
    // moves and still ends; a press counts only on the canvas.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, mouse);
    emscripten_set_wheel_callback(sel, this, true,
                                  [](int type, const EmscriptenWheelEvent* e, void* self) { return OnWheel(type, e, self); });
    auto key = [](int type, const EmscriptenKeyboardEvent* e, void* self) { return OnKey(type, e, self); };
    // Keys are heard on the document, so the canvas needs no keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, key);
    // The counter belongs to the page, not to this object: a second instance finds it present and
    // pushes no further history entry.
    longshot_back_install();
}

// Takes off each handler on the target it was set on, before the pointer they carry goes stale.
// The selector is read from the canvas, which therefore has to be alive here too.
WebInput::~WebInput() {
    const char* sel = mCanvas.Selector().c_str();
    emscripten_set_touchstart_callback(sel, nullptr, true, nullptr);
    emscripten_set_touchmove_callback(sel, nullptr, true, nullptr);
    emscripten_set_touchend_callback(sel, nullptr, true, nullptr);
    emscripten_set_touchcancel_callback(sel, nullptr, true, nullptr);
    emscripten_set_mousedown_callback(sel, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_wheel_callback(sel, nullptr, true, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
}

int WebInput::OnTouch(int type, const void* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const auto& e = *static_cast<const EmscriptenTouchEvent*>(event);
    const float s = static_cast<float>(in.mCanvas.PixelScale());
    InputQueue& q = Input::Device();
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        // The event also lists fingers that did nothing. When a second finger lands beside a
        // resting one, only the second is marked as changed, and the first must not go down again.
        if (!t.isChanged) continue;
        // Identifiers are small non-negative numbers in every browser; keep them clear of the mouse.
        const int id = 1 + static_cast<int>(t.identifier % 100000);
        const float x = static_cast<float>(t.targetX) * s;
        const float y = static_cast<float>(t.targetY) * s;
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: q.TouchDown(id, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: q.TouchMove(id, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: q.TouchUp(id, x, y); break;
            default: q.TouchCancel(id); break;
        }
    }
    // Called after the queue has the release, and once per event even if several fingers lift
    // together. A cancelled touch is no gesture.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND && in.onGesture) in.onGesture(true);
    return 1;  // the page does not scroll or zoom, and makes no mouse events of the touch
}

int WebInput::OnMouse(int type, const void* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const auto& e = *static_cast<const EmscriptenMouseEvent*>(event);
    const float s = static_cast<float>(in.mCanvas.PixelScale());
    InputQueue& q = Input::Device();
    // The position goes in before the button, so a press or release happens where the pointer is
    // now.
    q.MouseMove(static_cast<float>(e.targetX) * s, static_cast<float>(e.targetY) * s);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Relative motion is queued apart from the position, and skipped when there is none.
        if (e.movementX || e.movementY)
            q.MouseRelative(static_cast<float>(e.movementX) * s, static_cast<float>(e.movementY) * s);
        return 0;
    }
    // Browsers number the buttons left 0, middle 1, right 2, while the queue gets right as 1 and
    // middle as 2. Further buttons become -1 and are dropped.
    const int button = e.button == 0 ? 0 : e.button == 2 ? 1 : e.button == 1 ? 2 : -1;
    if (button >= 0) q.MouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && in.onGesture) in.onGesture(false);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;  // no text selection or drag of the canvas
}

int WebInput::OnWheel(int, const void* event, void*) {
    const auto& e = *static_cast<const EmscriptenWheelEvent*>(event);
    // One wheel notch is about 100 pixels (or 3 lines) of deltaY, positive towards the user.
    const double steps = e.deltaMode == DOM_DELTA_PIXEL ? e.deltaY / 100.0 : e.deltaMode == DOM_DELTA_LINE ? e.deltaY / 3.0 : e.deltaY;
    // The sign is turned so that scrolling away from the user is positive: a deltaY of -300 pixels
    // queues 3. A delta counted in pages is used as it is, one step per page.
    Input::Device().MouseWheel(static_cast<float>(-steps));
    return 1;
}

int WebInput::OnKey(int type, const void* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const auto& e = *static_cast<const EmscriptenKeyboardEvent*>(event);
    const KeyCode k = FromCode(e.code);
    if (k == KeyCode::None) return 0;  // browser shortcuts keep working
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        // Auto-repeat of a held key queues nothing, so one press is one KeyDown, yet each repeat
        // still counts as a gesture below.
        if (!e.repeat) Input::Device().KeyDown(k);
        if (in.onGesture) in.onGesture(false);
    } else {
        Input::Device().KeyUp(k);
    }
    // For keys the engine knows the browser's own action is dropped, so Tab does not move the
    // focus and the arrows do not scroll.
    return 1;
}

// A history step has no release of its own, so each one becomes a full press and release: a count
// of 2 queues two taps. Steps that arrive later wait for the next call.
void WebInput::PumpBackActions() {
    for (int n = longshot_back_take(); n > 0; --n) {
        Input::Device().KeyDown(KeyCode::Escape);
        Input::Device().KeyUp(KeyCode::Escape);
    }
}

}  // namespace eng
