#pragma once
// Turns SDL's events into the engine's input events (window pixels, origin top-left).
namespace eng {

class Window;

struct PumpResult {
    bool quit = false;              ///< the window was closed
    bool resized = false;
    bool toggleFullscreen = false;  ///< F11 or Alt+Return
};

/// Reads every pending SDL event. With `relativeMouse` the pointer is captured and its motion is
/// reported as relative mouse movement (mouse-look); otherwise the mouse is an ordinary pointer.
PumpResult PumpSdlEvents(Window& window, bool relativeMouse);
/// Captures or releases the mouse pointer for mouse-look.
void SetRelativeMouse(bool on);
/// Microseconds from a steady clock, and a short sleep, for the frame-rate cap.
double SdlSeconds();
void SdlSleepMs(int ms);

}  // namespace eng
