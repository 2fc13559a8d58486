/*
 * Turns queued device events into the touch, key and mouse state that game code reads during a
 * frame. Device code pushes into the queue from Input::Device, BeginFrame drains it, and the
 * getters for touches, keys and mouse show what that call left behind. Everything lives in one
 * InputState. A finger shows one phase per frame, so a touch event that would overwrite a fresh
 * Began or Ended is carried to the next frame, along with that finger's later events. Positions
 * arrive with y pointing down and are flipped while the queue is drained.
 */
#include "engine/input/Input.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "engine/runtime/Defaults.h"

namespace eng {

// [SECTION] Key names

namespace {

// Sizes the name table and the key state array. A new KeyCode needs its name at the same position
// in cKeyNames: a missing entry at the end still compiles and leaves a null pointer.
constexpr int cKeyCount = static_cast<int>(KeyCode::Count);
constexpr int cMouseButtons = 3;

// Indexed by KeyCode; the canonical names KeyCodeName returns.
constexpr std::array<const char*, cKeyCount> cKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Tab", "LeftShift", "RightShift",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

struct KeyAlias {
    const char* name;
    KeyCode     key;
};

// Extra spellings accepted on input only. KeyCodeName never returns them, so "Esc" reads as Escape
// and is written back as "Escape".
constexpr KeyAlias cKeyAliases[] = {
    {"Back", KeyCode::Escape},      {"Esc", KeyCode::Escape},
    {"Enter", KeyCode::Return},
    {"Alpha0", KeyCode::Alpha0},    {"Alpha1", KeyCode::Alpha1},
    {"Alpha2", KeyCode::Alpha2},    {"Alpha3", KeyCode::Alpha3},
    {"Alpha4", KeyCode::Alpha4},    {"Alpha5", KeyCode::Alpha5},
    {"Alpha6", KeyCode::Alpha6},    {"Alpha7", KeyCode::Alpha7},
    {"Alpha8", KeyCode::Alpha8},    {"Alpha9", KeyCode::Alpha9},
    {"Up", KeyCode::UpArrow},       {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow},   {"Right", KeyCode::RightArrow},
};

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Maps None and values outside the enum to -1, so callers can test once and then index the arrays.
// Slot 0 is therefore never pressed.
int KeyIndex(KeyCode key) {
    const int i = static_cast<int>(key);
    return (i > 0 && i < cKeyCount) ? i : -1;
}

}  // namespace

// Canonical names are tried before aliases. The loop starts at 1, so "None" and an unknown name
// give the same result and callers can't tell them apart.
KeyCode KeyCodeFromName(std::string_view name) {
    for (int i = 1; i < cKeyCount; ++i)
        if (SameNameIgnoringCase(name, cKeyNames[i])) return static_cast<KeyCode>(i);
    for (const KeyAlias& alias : cKeyAliases)
        if (SameNameIgnoringCase(name, alias.name)) return alias.key;
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    const int i = KeyIndex(key);
    return i < 0 ? cKeyNames[0] : cKeyNames[i];
}

const char* TouchPhaseName(ETouchPhase phase) {
    switch (phase) {
        case ETouchPhase::Began: return "Began";
        case ETouchPhase::Moved: return "Moved";
        case ETouchPhase::Stationary: return "Stationary";
        case ETouchPhase::Ended: return "Ended";
        case ETouchPhase::Canceled: return "Canceled";
    }
    // Reached only by a value outside the enum.
    return "Began";
}

// [SECTION] InputQueue

void InputQueue::TouchDown(int fingerId, float x, float y) {
    // Coordinates are stored as the device gave them and converted only when BeginFrame drains the
    // queue.
    Push({EInputEvent::TouchDown, fingerId, x, y});
}
void InputQueue::TouchMove(int fingerId, float x, float y) {
    Push({EInputEvent::TouchMove, fingerId, x, y});
}
void InputQueue::TouchUp(int fingerId, float x, float y) {
    Push({EInputEvent::TouchUp, fingerId, x, y});
}
void InputQueue::TouchCancel(int fingerId) { Push({EInputEvent::TouchCancel, fingerId}); }
void InputQueue::KeyDown(KeyCode key) { Push({EInputEvent::KeyDown, 0, 0.0f, 0.0f, key}); }
void InputQueue::KeyUp(KeyCode key) { Push({EInputEvent::KeyUp, 0, 0.0f, 0.0f, key}); }
void InputQueue::MouseMove(float x, float y) { Push({EInputEvent::MouseMove, 0, x, y}); }
void InputQueue::MouseButton(int button, bool down) {
    // The button number travels in the field that holds the finger id for touches.
    Push({EInputEvent::MouseButton, button, 0.0f, 0.0f, KeyCode::None, down});
}
void InputQueue::MouseWheel(float dy) { Push({EInputEvent::MouseWheel, 0, 0.0f, dy}); }
void InputQueue::MouseRelative(float dx, float dy) { Push({EInputEvent::MouseRelative, 0, dx, dy}); }
void InputQueue::ScreenSize(int width, int height) {
    // Queued like any other event, so a resize takes effect between the events before and after
    // it. The size travels in the float coordinates.
    Push({EInputEvent::ScreenSize, 0, static_cast<float>(width), static_cast<float>(height)});
}

std::vector<InputEvent> InputQueue::Take() {
    std::vector<InputEvent> out;
    // The swap leaves the queue empty, so events pushed after this belong to the next batch.
    out.swap(mEvents);
    return out;
}

// [SECTION] State

namespace {

constexpr int cDefaultWidth = kDefaultScreenWidth;
constexpr int cDefaultHeight = kDefaultScreenHeight;
constexpr int cMouseFinger = 0;

enum class ETouchOp { Down, Move, Up, Cancel };

// A touch event already in game coordinates (bottom-left origin).
struct TouchOp {
    ETouchOp  op;
    int       fingerId;
    glm::vec2 position;
};

// Bookkeeping for one finger from its down until the frame after its end. The touch member is what
// the game sees; the rest serves to derive phase, movement and taps.
struct Finger {
    Touch     touch;
    glm::vec2 previous{0.0f};   // position at the end of the previous frame
    glm::vec2 start{0.0f};      // where it went down
    bool      beganThisFrame = false;
    bool      ending = false;   // Ended or Canceled this frame; removed next frame
    bool      stayedPut = true; // never left cMultiTapPixels of start: a tap if it ends
};

// held lasts across frames, while down and up last for one. A press and release within one frame
// leave down and up both true and held false, so a quick tap of a key is still seen.
struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;

    void NewFrame() { down = up = false; }
    void Press() {
        if (held) return;   // auto-repeat or a duplicate
        held = down = true;
    }
    void Release() {
        if (!held) return;  // never seen going down
        held = false;
        up = true;
    }
};

// The last finished tap, against which BeginTouch compares a new down. A drag or a cancel
// invalidates it and so breaks a multi-tap series.
struct LastTap {
    bool      valid = false;
    double    endTime = 0.0;
    glm::vec2 position{0.0f};
    int       tapCount = 0;
};

struct InputState {
    InputQueue pending;
    std::vector<TouchOp> carried;   // touch events held over to the next frame, in order
    std::vector<Finger> fingers;    // in the order they went down
    std::vector<Touch> touches;     // what this frame shows
    std::array<ButtonState, cKeyCount> keys{};
    std::array<ButtonState, cMouseButtons> mouseButtons{};
    glm::vec2 mousePosition{0.0f};
    glm::vec2 scroll{0.0f};
    glm::vec2 relative{0.0f};
    int width = cDefaultWidth;
    int height = cDefaultHeight;
    bool mouseAsTouch = false;
    bool mouseFingerDown = false;
    double now = 0.0;               // s of unscaled time summed over BeginFrame calls
    float frameDelta = 0.0f;
    LastTap lastTap;
};

// Built on first use, so callers don't depend on the initialisation order of globals.
InputState& State() {
    static InputState state;
    return state;
}

// Flips y with the current height: at height 720, a device y of 100 becomes 620.
glm::vec2 ToGame(const InputState& s, float x, float y) {
    return {x, static_cast<float>(s.height) - y};
}

// The pointer is good only until fingers grows or shrinks.
Finger* FindFinger(InputState& s, int fingerId) {
    for (Finger& f : s.fingers)
        if (f.touch.fingerId == fingerId) return &f;
    return nullptr;
}

void BeginTouch(InputState& s, int fingerId, glm::vec2 position) {
    Finger f;
    f.touch.fingerId = fingerId;
    f.touch.phase = ETouchPhase::Began;
    f.touch.position = position;
    f.previous = position;
    f.start = position;
    f.beganThisFrame = true;
    const LastTap& last = s.lastTap;
    // Time runs from the end of the previous tap to this down, distance from where that tap ended.
    // With both in range a tap after a count of 1 gets 2; otherwise counting restarts at 1. The
    // clock advances once per BeginFrame, so times are as coarse as frames.
    const bool repeat = last.valid && s.now - last.endTime <= Input::cMultiTapSeconds &&
                        glm::distance(position, last.position) <= Input::cMultiTapPixels;
    f.touch.tapCount = repeat ? last.tapCount + 1 : 1;
    s.fingers.push_back(f);
}

void MoveTouch(Finger& f, glm::vec2 position) {
    f.touch.position = position;
    // Never set back to true: a finger that wanders off and returns to its start is no tap.
    if (glm::distance(position, f.start) > Input::cMultiTapPixels) f.stayedPut = false;
}

// Applies one touch event, or returns false when it has to wait for the next frame because the
// finger already showed Began or Ended/Canceled in this one.
bool ApplyTouch(InputState& s, const TouchOp& e) {
    Finger* f = FindFinger(s, e.fingerId);
    switch (e.op) {
        case ETouchOp::Down:
            if (!f) {
                BeginTouch(s, e.fingerId, e.position);
                return true;
            }
            // An ending finger has to disappear before its id can begin again, and a second down
            // must not disturb a Began not yet shown.
            if (f->ending || f->beganThisFrame) return false;
            MoveTouch(*f, e.position);   // a down for a finger already down: it lost its up
            return true;
        case ETouchOp::Move:
            // Returning true consumes the event; false would carry it over for nothing.
            if (!f || f->ending) return true;   // stray: nothing to move
            // Waiting keeps Began at the position where the finger went down; the movement shows a
            // frame later.
            if (f->beganThisFrame) return false;
            MoveTouch(*f, e.position);
            return true;
        case ETouchOp::Up:
        case ETouchOp::Cancel:
            if (!f || f->ending) return true;
            if (f->beganThisFrame) return false;
            // The finger stays in the list so this frame can show its last phase; the next
            // BeginFrame removes it.
            f->ending = true;
            if (e.op == ETouchOp::Up) {
                // Comes before the stayedPut test, so a jump in the final position also rules out
                // a tap.
                MoveTouch(*f, e.position);
                f->touch.phase = ETouchPhase::Ended;
                if (f->stayedPut)
                    s.lastTap = {true, s.now, f->touch.position, f->touch.tapCount};
                else
                    s.lastTap.valid = false;
            } else {
                // A cancel carries no real position, so the last known one is kept.
                f->touch.phase = ETouchPhase::Canceled;
                s.lastTap.valid = false;
            }
            return true;
    }
    return true;
}

// Applies the event unless an earlier event of the same finger already waits for the next frame.
void RouteTouch(InputState& s, const TouchOp& e, std::vector<TouchOp>& carryOut) {
    const bool fingerWaits = std::any_of(carryOut.begin(), carryOut.end(), [&](const TouchOp& c) {
        return c.fingerId == e.fingerId;
    });
    if (fingerWaits || !ApplyTouch(s, e)) carryOut.push_back(e);
}

void ApplyDeviceEvent(InputState& s, const InputEvent& e, std::vector<TouchOp>& carryOut) {
    switch (e.type) {
        case EInputEvent::TouchDown:
            RouteTouch(s, {ETouchOp::Down, e.id, ToGame(s, e.x, e.y)}, carryOut);
            break;
        case EInputEvent::TouchMove:
            RouteTouch(s, {ETouchOp::Move, e.id, ToGame(s, e.x, e.y)}, carryOut);
            break;
        case EInputEvent::TouchUp:
            RouteTouch(s, {ETouchOp::Up, e.id, ToGame(s, e.x, e.y)}, carryOut);
            break;
        case EInputEvent::TouchCancel:
            RouteTouch(s, {ETouchOp::Cancel, e.id, glm::vec2(0.0f)}, carryOut);
            break;
        case EInputEvent::KeyDown:
            if (const int i = KeyIndex(e.key); i >= 0) s.keys[i].Press();
            break;
        case EInputEvent::KeyUp:
            if (const int i = KeyIndex(e.key); i >= 0) s.keys[i].Release();
            break;
        case EInputEvent::MouseMove:
            // Updated at once, even when the touch made from the same move has to wait.
            s.mousePosition = ToGame(s, e.x, e.y);
            if (s.mouseAsTouch && s.mouseFingerDown)
                RouteTouch(s, {ETouchOp::Move, cMouseFinger, s.mousePosition}, carryOut);
            break;
        case EInputEvent::MouseButton:
            if (e.id < 0 || e.id >= cMouseButtons) break;
            if (e.down)
                s.mouseButtons[e.id].Press();
            else
                s.mouseButtons[e.id].Release();
            // Comparing with mouseFingerDown drops repeated presses and releases. It also ignores
            // the release of a button that was pressed before mouse-as-touch was switched on, as
            // no touch began for it.
            if (e.id == 0 && s.mouseAsTouch && e.down != s.mouseFingerDown) {
                s.mouseFingerDown = e.down;
                RouteTouch(s, {e.down ? ETouchOp::Down : ETouchOp::Up, cMouseFinger, s.mousePosition},
                           carryOut);
            }
            break;
        case EInputEvent::MouseWheel:
            // Added up, because several wheel events can arrive in one frame.
            s.scroll.y += e.y;
            break;
        case EInputEvent::MouseRelative:
            // y is negated to point up, as positions do.
            s.relative += glm::vec2(e.x, -e.y);
            break;
        case EInputEvent::ScreenSize:
            // Acts immediately, so later events of the same batch are flipped with the new height.
            // Touches already converted are not adjusted.
            Input::SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
            break;
    }
}

}  // namespace

// [SECTION] Input

InputQueue& Input::Device() { return State().pending; }

// Call once per frame before game code reads input. One-frame state is cleared first, then events
// are applied, and the visible touch list is built last from the result.
void Input::BeginFrame(float unscaledDeltaTime) {
    InputState& s = State();
    // A negative step counts as zero, so the tap clock never runs backwards.
    s.frameDelta = std::max(unscaledDeltaTime, 0.0f);
    s.now += s.frameDelta;

    // Fingers that showed Ended/Canceled last frame are gone; the rest start the frame in place.
    std::erase_if(s.fingers, [](const Finger& f) { return f.ending; });
    for (Finger& f : s.fingers) {
        // Taken before any event is applied, so the delta below spans all of this frame's moves.
        f.previous = f.touch.position;
        f.beganThisFrame = false;
    }
    for (ButtonState& k : s.keys) k.NewFrame();
    for (ButtonState& b : s.mouseButtons) b.NewFrame();
    s.scroll = glm::vec2(0.0f);
    s.relative = glm::vec2(0.0f);

    // Events carried over from last frame come before this frame's, per finger in their order.
    std::vector<TouchOp> carryOut;
    // exchange empties the list before the loop; whatever must wait again is collected in carryOut
    // and stored below.
    for (const TouchOp& e : std::exchange(s.carried, {})) RouteTouch(s, e, carryOut);
    for (const InputEvent& e : s.pending.Take()) ApplyDeviceEvent(s, e, carryOut);
    s.carried = std::move(carryOut);

    s.touches.clear();
    for (Finger& f : s.fingers) {
        Touch& t = f.touch;
        // From x 100, moves to 110 and then 125 give a delta of 25. Moves that end back at 100
        // give zero and the phase Stationary.
        t.deltaPosition = t.position - f.previous;
        t.deltaTime = f.beganThisFrame ? 0.0f : s.frameDelta;
        // Began, Ended and Canceled were set by ApplyTouch and must survive; only the remaining
        // fingers get their phase from movement.
        if (!f.beganThisFrame && !f.ending)
            t.phase = t.deltaPosition == glm::vec2(0.0f) ? ETouchPhase::Stationary : ETouchPhase::Moved;
        s.touches.push_back(t);
    }
}

// Also drops queued and carried events and restores the default screen size and mouse mode. The
// object is assigned in place, so a reference from Device stays valid.
void Input::Reset() { State() = InputState{}; }

void Input::SetScreenSize(int width, int height) {
    // Refusing empty sizes keeps the last usable height for the y flip.
    if (width <= 0 || height <= 0) return;
    State().width = width;
    State().height = height;
}

int Input::screenWidth() { return State().width; }
int Input::screenHeight() { return State().height; }

void Input::SetMouseAsTouch(bool on) {
    InputState& s = State();
    if (!on && s.mouseFingerDown) {
        s.mouseFingerDown = false;
        // A touch in progress would otherwise never end, since later button events no longer reach
        // it. The cancel is queued, so the game sees Canceled after the next BeginFrame.
        s.pending.TouchCancel(cMouseFinger);
    }
    s.mouseAsTouch = on;
}

bool Input::mouseAsTouch() { return State().mouseAsTouch; }

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const std::vector<Touch>& t = State().touches;
    // An index out of range gives a default Touch rather than an error.
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[index];
}

// The list is rebuilt by BeginFrame, so don't keep iterators or element references across frames.
const std::vector<Touch>& Input::touches() { return State().touches; }

bool Input::GetKey(KeyCode key) {
    const int i = KeyIndex(key);
    return i >= 0 && State().keys[i].held;
}
// Stays true for the whole frame however often it is asked; BeginFrame clears it.
bool Input::GetKeyDown(KeyCode key) {
    const int i = KeyIndex(key);
    return i >= 0 && State().keys[i].down;
}
bool Input::GetKeyUp(KeyCode key) {
    const int i = KeyIndex(key);
    return i >= 0 && State().keys[i].up;
}

glm::vec2 Input::mousePosition() { return State().mousePosition; }

bool Input::GetMouseButton(int button) {
    // The range test comes first and guards the array access.
    return button >= 0 && button < cMouseButtons && State().mouseButtons[button].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < cMouseButtons && State().mouseButtons[button].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < cMouseButtons && State().mouseButtons[button].up;
}

glm::vec2 Input::mouseScrollDelta() { return State().scroll; }
glm::vec2 Input::mouseRelativeDelta() { return State().relative; }

}  // namespace eng
