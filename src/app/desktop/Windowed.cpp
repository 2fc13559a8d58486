// The desktop game: an SDL window with the GL renderer, real audio, mouse, keyboard and touch.
#include <algorithm>
#include <cstdio>

#include "app/App.h"
#include "engine/backends/openal/AudioMixerFactory.h"
#include "engine/backends/sdl_gl/GLRenderer.h"
#include "engine/backends/sdl_gl/SdlInput.h"
#include "engine/backends/sdl_gl/Window.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/weapon/DesktopControls.h"

namespace longshot {

int RunWindowed(const Options& o) {
    eng::Window window;
    eng::Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    if (!window.Create(wo)) {
        if (window.ErrorKind() == eng::Window::EError::NoDisplay)
            std::fprintf(stderr, "longshot: no display found; run with --headless to play without a window\n");
        else
            std::fprintf(stderr, "longshot: cannot open the window: %s\n", window.Error().c_str());
        return 1;
    }
    eng::GLRenderer gl;
    if (!gl.Init()) {
        std::fprintf(stderr, "longshot: the renderer cannot start: %s\n", gl.LastError().c_str());
        return 1;
    }
    eng::HostOptions ho = HostOptionsFor(o, false);
    ho.width = window.Width();
    ho.height = window.Height();
    ho.renderer = &gl;
    ho.mixer = [] { return eng::CreateAudioMixer(false); };
    eng::Host host(ho);
    eng::Input::SetScreenSize(window.Width(), window.Height());
    // The mouse is one finger in the touch scheme; otherwise it looks around and fires.
    eng::Input::SetMouseAsTouch(o.touch);
    DesktopControls::UseScheme(o.touch);
    if (int rc = StartFirstScene(host, o)) return rc;

    bool quit = false;
    host.beforeFrame = [&] {
        const eng::PumpResult r = eng::PumpSdlEvents(window, !o.touch);
        if (r.quit) quit = true;
        if (r.toggleFullscreen) window.ToggleFullscreen();
        if (r.resized || r.toggleFullscreen) {
            window.RefreshSize();
            host.render().SetScreenSize(window.Width(), window.Height());
            eng::Input::SetScreenSize(window.Width(), window.Height());
        }
    };
    host.afterFrame = [&] { window.Swap(); };
    if (!o.touch) eng::SetRelativeMouse(true);

    if (!o.script.empty()) return RunScriptFile(host, o);

    double last = eng::SdlSeconds();
    long long frames = 0;
    while (!quit && !eng::Application::quitRequested()) {
        const double now = eng::SdlSeconds();
        host.Frame(now - last);
        last = now;
        ++frames;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && eng::Time::realtimeSinceStartup() >= *o.seconds) break;
        // Cap at the target frame rate (60 unless the game sets another).
        const int fps = eng::Time::targetFrameRate() > 0 ? eng::Time::targetFrameRate() : 60;
        const double spare = 1.0 / fps - (eng::SdlSeconds() - now);
        eng::SdlSleepMs(static_cast<int>(spare * 1000.0));
    }
    eng::SetRelativeMouse(false);
    return 0;
}

}  // namespace longshot
