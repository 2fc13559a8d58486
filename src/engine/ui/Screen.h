#pragma once
// Screen: the size of the game's drawing surface in pixels and the keep-awake setting.
// The size is Input's screen size (the window backend and tests set it), so touches, the overlay
// and the retained UI always agree on it.
namespace eng {

class Screen {
public:
    /// Width of the screen in pixels.
    static int width();
    /// Height of the screen in pixels.
    static int height();
    /// Sets the screen size (tests, headless runs); a non-positive size is ignored.
    static void SetResolution(int width, int height);

    /// Never dim the screen (sleepTimeout value).
    static constexpr int kNeverSleep = -1;
    /// Follow the device's own setting (the default).
    static constexpr int kSystemSetting = -2;
    /// Seconds of inactivity before the device may dim, or one of the constants above.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace eng
