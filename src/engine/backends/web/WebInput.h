#pragma once
// The browser's touch, mouse and key events, written into the engine's input queue.
//
// Every finger keeps its browser identifier as its finger id, above the mouse's finger 0 (as on
// the desktop). Positions are canvas pixels: CSS pixels times the canvas' pixel scale, origin top
// left. Touches are taken from the page (no scrolling, no zoom, no mouse events made up from
// them). The browser's back action (the back button or gesture) arrives as a tap of Escape, the
// phone's back key. The first touch, click or key press is the user gesture after which the
// browser allows sound and fullscreen: OnGesture runs inside it.
#include <functional>

namespace eng {

class WebCanvas;

class WebInput {
public:
    /// Starts listening on the canvas' element; the canvas must outlive this object.
    explicit WebInput(WebCanvas& canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    /// Runs inside every user gesture (touch end, mouse up, key down); `touch` for a finger.
    std::function<void(bool touch)> onGesture;

    /// Queues the back actions the page saw since the last call (call once per frame).
    void PumpBackActions();

private:
    static int OnTouch(int type, const void* event, void* self);
    static int OnMouse(int type, const void* event, void* self);
    static int OnWheel(int type, const void* event, void* self);
    static int OnKey(int type, const void* event, void* self);

    WebCanvas& mCanvas;
};

}  // namespace eng
