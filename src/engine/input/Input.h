#pragma once
// Input: touches, keys and the mouse, sampled once per frame.
//
// Every device (the desktop backend, the automation script, tests) writes raw events into the
// queue returned by Input::Device() (or through the InputDevice shorthand). Input::BeginFrame()
// applies the queued events in order and derives this frame's state; game code then reads it
// through the static getters until the next BeginFrame().
//
// Coordinates: events carry window pixels with the origin top-left, y down (as SDL and
// screenshots use). Everything read back (touch and mouse positions, deltas, relative motion)
// has the origin bottom-left, y up: y_out = screenHeight - y_in.
//
// Touch phases: each finger shows one phase per frame. Began and Ended/Canceled are visible for
// exactly one frame each, so a finger that goes down and up within one frame is Began this frame
// and Ended the next. Events that arrive for a finger in the frame it began (moves, the lift)
// are carried over to the next frame, so the Began frame always reports where the finger landed.
// A finger whose id is still showing Ended this frame goes down again next frame.
//
// Dependencies: the standard library and glm only.
#include <glm/vec2.hpp>

#include <string_view>
#include <vector>

namespace eng {

/// Keys the game and the scripts use. Escape is also the phone's back key.
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, LeftShift, RightShift,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count   ///< number of codes; not a key
};

/// Key by script name: "Escape", "A".."Z", "0".."9", "Space", "Return", "Tab", "LeftShift",
/// "RightShift", "UpArrow".."RightArrow", "F1".."F12". Case-insensitive; a few aliases are
/// accepted ("Back"/"Esc" for Escape, "Enter" for Return, "Alpha0" for "0", "Up" for "UpArrow").
/// Returns KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(std::string_view name);
/// Canonical name of a key (KeyCodeFromName(KeyCodeName(k)) == k); "None" for None or out of range.
const char* KeyCodeName(KeyCode key);

enum class ETouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(ETouchPhase phase);

/// One finger as seen this frame.
struct Touch {
    int         fingerId = -1;
    ETouchPhase phase = ETouchPhase::Began;
    glm::vec2   position{0.0f};        ///< pixels, origin bottom-left, y up
    glm::vec2   deltaPosition{0.0f};   ///< pixels moved since the previous frame (0 when Began)
    float       deltaTime = 0.0f;      ///< s of unscaled time covered by deltaPosition (0 when Began)
    int         tapCount = 1;          ///< 2, 3, ... for quick repeated taps at one spot
};

/// Kinds of raw device event.
enum class EInputEvent {
    TouchDown, TouchMove, TouchUp, TouchCancel,
    KeyDown, KeyUp,
    MouseMove, MouseButton, MouseWheel, MouseRelative,
    ScreenSize
};

/// One raw device event; positions in window pixels, origin top-left, y down.
struct InputEvent {
    EInputEvent type = EInputEvent::TouchDown;
    int         id = 0;        ///< finger id or mouse button (0 left, 1 right, 2 middle)
    float       x = 0.0f;      ///< position, motion, or screen width
    float       y = 0.0f;      ///< position, motion, wheel steps (up positive), or screen height
    KeyCode     key = KeyCode::None;
    bool        down = false;  ///< mouse button pressed (true) or released
};

/// An ordered list of raw device events, recorded by a device and applied by Input::BeginFrame().
class InputQueue {
public:
    void TouchDown(int fingerId, float x, float y);
    void TouchMove(int fingerId, float x, float y);
    void TouchUp(int fingerId, float x, float y);
    void TouchCancel(int fingerId);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void MouseMove(float x, float y);
    void MouseButton(int button, bool down);
    /// Wheel steps, positive away from the user (scrolling up).
    void MouseWheel(float dy);
    /// Relative motion in pixels, y down as the device reports it.
    void MouseRelative(float dx, float dy);
    /// The window was resized; positions after this event are flipped with the new height.
    void ScreenSize(int width, int height);

    void Push(const InputEvent& event) { mEvents.push_back(event); }
    const std::vector<InputEvent>& Events() const { return mEvents; }
    bool Empty() const { return mEvents.empty(); }
    void Clear() { mEvents.clear(); }
    /// Moves the events out, leaving the queue empty.
    std::vector<InputEvent> Take();

private:
    std::vector<InputEvent> mEvents;
};

/// This frame's input. All state is process-wide; Reset() restores the start-up state.
class Input {
public:
    /// A touch that begins within this many s of unscaled time after a tap ended, and within
    /// cMultiTapPixels of it, continues its tapCount. A tap is a touch that ended (not canceled)
    /// without leaving cMultiTapPixels of where it began.
    static constexpr double cMultiTapSeconds = 0.3;
    static constexpr float  cMultiTapPixels = 50.0f;

    /// The queue the next BeginFrame() applies; devices write here at any time.
    static InputQueue& Device();

    /// Applies the queued events and derives this frame's touches, keys and mouse state.
    /// The loop passes the unscaled frame step; it feeds Touch::deltaTime and the multi-tap window.
    static void BeginFrame(float unscaledDeltaTime = 0.0f);

    /// Everything back to start-up: no touches, nothing held, empty queue, mouse-as-touch off,
    /// the default screen size (eng::kDefaultScreenWidth x eng::kDefaultScreenHeight).
    static void Reset();

    /// Sets the screen size at once (a non-positive size is ignored). Devices that report a
    /// resize among other events use InputQueue::ScreenSize so it applies in order.
    static void SetScreenSize(int width, int height);
    static int  screenWidth();
    static int  screenHeight();

    /// When on, the left mouse button acts as finger 0: press = down, motion while held = move,
    /// release = up (the mouse state is still reported too). Switching it off while the button is
    /// held cancels finger 0 on the next frame.
    static void SetMouseAsTouch(bool on);
    static bool mouseAsTouch();

    // Touches, in the order their fingers went down.
    static int  touchCount();
    /// The touch at index 0..touchCount()-1; a Touch with fingerId -1 when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Keys.
    static bool GetKey(KeyCode key);       ///< held now (after this frame's events)
    static bool GetKeyDown(KeyCode key);   ///< went down this frame
    static bool GetKeyUp(KeyCode key);     ///< went up this frame

    // Mouse.
    static glm::vec2 mousePosition();              ///< pixels, origin bottom-left, y up
    static bool GetMouseButton(int button);        ///< held now; buttons 0..2
    static bool GetMouseButtonDown(int button);    ///< pressed this frame
    static bool GetMouseButtonUp(int button);      ///< released this frame
    static glm::vec2 mouseScrollDelta();           ///< wheel steps this frame, (0, up positive)
    static glm::vec2 mouseRelativeDelta();         ///< relative motion this frame, pixels, y up
};

/// Shorthand for writing into Input::Device().
struct InputDevice {
    static void TouchDown(int fingerId, float x, float y) { Input::Device().TouchDown(fingerId, x, y); }
    static void TouchMove(int fingerId, float x, float y) { Input::Device().TouchMove(fingerId, x, y); }
    static void TouchUp(int fingerId, float x, float y) { Input::Device().TouchUp(fingerId, x, y); }
    static void TouchCancel(int fingerId) { Input::Device().TouchCancel(fingerId); }
    static void KeyDown(KeyCode key) { Input::Device().KeyDown(key); }
    static void KeyUp(KeyCode key) { Input::Device().KeyUp(key); }
    static void MouseMove(float x, float y) { Input::Device().MouseMove(x, y); }
    static void MouseButton(int button, bool down) { Input::Device().MouseButton(button, down); }
    static void MouseWheel(float dy) { Input::Device().MouseWheel(dy); }
    static void MouseRelative(float dx, float dy) { Input::Device().MouseRelative(dx, dy); }
    static void ScreenSize(int width, int height) { Input::Device().ScreenSize(width, height); }
};

}  // namespace eng
