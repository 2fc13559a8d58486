#pragma once
// The page around the game: the browser-driven frame loop, sound started by the first user
// gesture, and the pause while the page is hidden.
//
// The browser calls the frame function once per display refresh (requestAnimationFrame) with the
// real time since the previous call. While the page is hidden no frames run and sound is
// suspended; the first frame after it shows again is a short one, so the game clock does not
// jump over the time away. Browsers keep Web Audio suspended until the user touches, clicks or
// types: GestureHappened() resumes it, and must be called inside such an event.
#include <functional>

namespace eng {

class WebPage {
public:
    WebPage();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    /// Hands the frame loop to the browser; returns at once (the page keeps running).
    /// `frame` gets the real seconds since the previous frame.
    void Run(std::function<void(double dt)> frame);
    /// Stops calling the frame function.
    void Stop();

    /// Resumes sound after a user gesture (call from inside the event).
    void GestureHappened();
    bool Hidden() const { return mHidden; }

    /// Seconds of a monotonic clock.
    static double Now();

private:
    static void Tick(void* self);
    static int OnVisibility(int type, const void* event, void* self);

    std::function<void(double)> mFrame;
    double mLast = -1.0;
    bool mHidden = false;
    bool mRunning = false;
    bool mGesture = false;
};

}  // namespace eng
