#pragma once
// The desktop window: SDL2 video with an OpenGL 3.3 core context (OpenGL ES 3.0 when the core
// context is refused). All SDL video calls of the engine live in this backend.
#include <string>

struct SDL_Window;
union SDL_Event;

namespace eng {

class Window {
public:
    enum class EError { None, NoDisplay, NoWindow, NoContext };

    struct Options {
        std::string title = "Longshot";
        int width = 1280;
        int height = 720;
        bool resizable = true;
        bool fullscreen = false;
        /// No window on screen; the context still works (tests and captures under a virtual display).
        bool hidden = false;
        bool vsync = false;
        /// Ask for OpenGL ES 3.0 straight away (the context phones and browsers give).
        bool gles = false;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window and makes its context current. False: Error() says why in one line.
    bool Create(const Options& options);
    void Destroy();
    bool IsOpen() const { return mWindow != nullptr; }

    void Swap();
    void MakeCurrent();
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!mFullscreen); }
    bool IsFullscreen() const { return mFullscreen; }
    void SetTitle(const std::string& title);

    /// Drawable size in pixels (differs from the window size on high-density screens).
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    /// Notes size changes from a window event; true when the size changed.
    bool HandleEvent(const SDL_Event& event);
    /// Reads the drawable size again; true when it changed.
    bool RefreshSize();

    bool IsGLES() const { return mGLES; }
    EError ErrorKind() const { return mErrorKind; }
    const std::string& Error() const { return mError; }
    SDL_Window* Native() const { return mWindow; }

    /// SDL video stays started after the last window closes; this stops it (at exit, if at all).
    static void ShutdownVideo();

private:
    bool Fail(EError kind, const std::string& text);

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    bool mFullscreen = false;
    bool mGLES = false;
    int mWidth = 0;
    int mHeight = 0;
    EError mErrorKind = EError::None;
    std::string mError;
};

}  // namespace eng
