/*
 * Owns one SDL window and its GL context, and tracks the drawable size in pixels. Create starts
 * SDL video if needed, tries context kinds until one works, makes it current and reads the size;
 * any failure goes through Fail, which tears down what was built and keeps the reason. Window
 * events and fullscreen switches both end in RefreshSize, which decides whether the size really
 * changed. Destroying a window leaves SDL video running for the next one.
 */
#include "engine/backends/sdl_gl/Window.h"

#include <SDL.h>

#include <cstdlib>

namespace eng {

namespace {

// SDL video starts once and stays up for the life of the process: starting it again is slow, and
// quitting it unloads the GL driver, after which leak checkers can no longer name the driver's
// own allocations.
bool gVideoStarted = false;

}  // namespace

Window::~Window() { Destroy(); }

void Window::ShutdownVideo() {
    if (gVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoStarted = false;
}

// Callers build the text, including SDL_GetError(), before the call, so the SDL calls in Destroy
// cannot overwrite the message.
bool Window::Fail(EError kind, const std::string& text) {
    Destroy();
    mErrorKind = kind;
    mError = text;
    return false;
}

bool Window::Create(const Options& o) {
    Destroy();
    mErrorKind = EError::None;
    mError.clear();
    if (!gVideoStarted) {
        // A variable that exists but is empty counts as unset.
        const auto set = [](const char* name) {
            const char* v = std::getenv(name);
            return v && *v;
        };
#if defined(__linux__) && !defined(__ANDROID__)
        // Without a display server SDL would go on to try other drivers; an explicit
        // SDL_VIDEODRIVER (offscreen, kmsdrm) is honoured.
        if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
            return Fail(EError::NoDisplay, "no display: DISPLAY is not set (run under xvfb-run, or use --headless)");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return Fail(EError::NoDisplay, std::string("no display: SDL cannot start video: ") + SDL_GetError());
    }
    gVideoStarted = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Desktop GL 3.3 core first, then OpenGL ES 3.0 (same shaders, other header).
    for (int attempt = o.gles ? 1 : 0; attempt < 2 && !mContext; ++attempt) {
        // Attempt 0 asks for 3.3 core and attempt 1 for ES 3.0; with o.gles the loop starts at 1,
        // so desktop GL is never tried.
        const bool gles = attempt == 1;
        // Attributes persist between calls, so each attempt starts from SDL's defaults.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // SDL applies the GL attributes when it creates the window, so one left from a refused
        // context is replaced rather than reused.
        if (mWindow) {
            SDL_DestroyWindow(mWindow);
            mWindow = nullptr;
        }
        mWindow = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
        if (!mWindow) return Fail(EError::NoWindow, std::string("cannot open a window: ") + SDL_GetError());
        // A null context is not an error yet: the loop goes on to the next kind, and the check
        // after it reports the failure once none is left.
        mContext = SDL_GL_CreateContext(mWindow);
        mGLES = gles;
    }
    if (!mContext)
        return Fail(EError::NoContext, std::string(o.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 or OpenGL ES 3.0 context: ") +
                                           SDL_GetError());
    SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    mFullscreen = o.fullscreen;
    RefreshSize();
    return true;
}

// Deletes the context before the window it was made for. Pointers are cleared, so repeated calls
// do nothing more, and Create and Fail can call this in any state.
void Window::Destroy() {
    if (mContext) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(mContext));
        mContext = nullptr;
    }
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    mWidth = mHeight = 0;
}

void Window::Swap() {
    if (mWindow) SDL_GL_SwapWindow(mWindow);
}

void Window::MakeCurrent() {
    if (mWindow && mContext) SDL_GL_MakeCurrent(mWindow, static_cast<SDL_GLContext>(mContext));
}

void Window::SetFullscreen(bool on) {
    if (!mWindow || on == mFullscreen) return;
    // The flag changes only when SDL accepts the switch, so after a refusal ToggleFullscreen asks
    // for the same mode again.
    if (SDL_SetWindowFullscreen(mWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) mFullscreen = on;
    RefreshSize();
}

void Window::SetTitle(const std::string& title) {
    if (mWindow) SDL_SetWindowTitle(mWindow, title.c_str());
}

bool Window::HandleEvent(const SDL_Event& e) {
    // Events of other windows are ignored by comparing ids.
    if (!mWindow || e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(mWindow)) return false;
    // SDL can send both events for one resize; the second then finds the size already stored and
    // returns false.
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        return RefreshSize();
    return false;
}

bool Window::RefreshSize() {
    if (!mWindow) return false;
    int w = 0, h = 0;
    // Asks for pixels rather than window units: on a screen with a scale of 2, a 1280x720 window
    // can report 2560x1440.
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    const bool changed = w != mWidth || h != mHeight;
    mWidth = w;
    mHeight = h;
    return changed;
}

}  // namespace eng
