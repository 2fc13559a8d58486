/*
 * Drains SDL's event queue into the engine's input queue, translating key codes, mouse buttons and
 * finger positions on the way. PumpSdlEvents offers each event to the window first, so a size
 * change is stored before later finger positions are scaled by it. Quit and fullscreen requests go
 * back to the caller in PumpResult rather than being acted on here, while a resize is both
 * returned and queued.
 */
#include "engine/backends/sdl_gl/SdlInput.h"

#include <SDL.h>

#include "engine/backends/sdl_gl/Window.h"
#include "engine/input/Input.h"

namespace eng {
namespace {

KeyCode FromSdl(SDL_Keycode k) {
    // The three range checks use offsets, so KeyCode must keep its letters, digits and function
    // keys consecutive: SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the engine has right as 1 and middle
// as 2, so a plain subtraction would swap them. Other buttons give -1, which the caller drops.
int MouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

PumpResult PumpSdlEvents(Window& window, bool relativeMouse) {
    PumpResult r;
    InputQueue& in = Input::Device();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (window.HandleEvent(e)) {
            r.resized = true;
            in.ScreenSize(window.Width(), window.Height());
        }
        switch (e.type) {
            case SDL_QUIT: r.quit = true; break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped so that a held key queues a single KeyDown.
                if (e.key.repeat) break;
                // Tested before the key lookup, because Return has a KeyCode and Alt+Return would
                // otherwise reach the game as a Return press.
                if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                    r.toggleFullscreen = true;
                    break;
                }
                if (KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) in.KeyDown(k);
                break;
            case SDL_KEYUP:
                if (KeyCode k = FromSdl(e.key.keysym.sym); k != KeyCode::None) in.KeyUp(k);
                break;
            case SDL_MOUSEMOTION:
                // Touch screens also send mouse events; the fingers arrive on their own.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                in.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                if (relativeMouse) in.MouseRelative(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (int b = MouseButton(e.button.button); b >= 0) in.MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL: in.MouseWheel(static_cast<float>(e.wheel.y)); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Fingers get ids above the mouse's finger 0.
                const int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
                // SDL gives finger positions as fractions of the window; 0.5 on a 1280 pixel wide
                // drawable becomes 640.
                const float x = e.tfinger.x * static_cast<float>(window.Width());
                const float y = e.tfinger.y * static_cast<float>(window.Height());
                if (e.type == SDL_FINGERDOWN) in.TouchDown(id, x, y);
                else if (e.type == SDL_FINGERMOTION) in.TouchMove(id, x, y);
                else in.TouchUp(id, x, y);
                break;
            }
            default: break;
        }
    }
    return r;
}

void SetRelativeMouse(bool on) { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }

double SdlSeconds() {
    // The counter's frequency is fixed while the system runs, so it is asked for once.
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

void SdlSleepMs(int ms) {
    // A negative value cast to Uint32 would become a huge delay: -1 would sleep for about 49 days.
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace eng
