// The desktop game: an SDL window with the GL renderer, real audio, mouse, keyboard and touch.
#include <algorithm>
#include <cstdio>

#include <fstream>

#include "app/App.h"
#include "app/FrameLoop.h"
#include "engine/backends/openal/AudioMixerFactory.h"
#include "engine/backends/sdl_gl/SdlClipboard.h"
#include "engine/backends/sdl_gl/GLRenderer.h"
#include "engine/backends/sdl_gl/SdlInput.h"
#include "engine/backends/sdl_gl/Window.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clipboard.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "game/weapon/DesktopControls.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/XdgUserData.h"

namespace longshot {

int RunWindowed(const Options& o) {
    eng::Window window;
    eng::Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    if (!window.Create(wo)) {
        // A missing display gets its own message because there is a way round it; other failures
        // print the window's own error text.
        if (window.ErrorKind() == eng::Window::EError::NoDisplay)
            std::fprintf(stderr, "longshot: no display found; run with --headless to play without a window\n");
        else
            std::fprintf(stderr, "longshot: cannot open the window: %s\n", window.Error().c_str());
        return 1;
    }
    // The renderer starts only once the window exists. Locals die in reverse order, so the host
    // goes before the renderer and the window.
    eng::GLRenderer gl;
    if (!gl.Init()) {
        std::fprintf(stderr, "longshot: the renderer cannot start: %s\n", gl.LastError().c_str());
        return 1;
    }
    eng::HostOptions ho = HostOptionsFor(o, false);
    // The size is read back from the window, since the system may grant another size than the one
    // asked for.
    ho.width = window.Width();
    ho.height = window.Height();
    ho.renderer = &gl;
    ho.mixer = [] { return eng::CreateAudioMixer(false); };
    eng::Host host(ho);
    PrepareHost(host);
    // The desktop's services: links open in the browser, shared texts go to the clipboard.
    eng::SdlClipboard clipboard;
    eng::Clipboard::SetBackend(&clipboard);
    platform::FixedUserData data(UserDataFolder());
    platform::DesktopPlatform desktop(data);
    desktop.Install();
    // Destroyed before desktop, data and clipboard, so on every return below the services and the
    // clipboard backend are cleared while those objects still exist. Without it the static backend
    // would keep a pointer to a dead object.
    struct Uninstall {
        ~Uninstall() {
            platform::Install({});
            eng::Clipboard::SetBackend(nullptr);
        }
    } uninstall;
    // Without --log, the log of the last windowed run is kept in the user data folder.
    if (o.logFile.empty()) {
        const std::string log = data.File("longshot.log");
        // Opening with trunc and dropping the stream at once empties the file, so nothing of the
        // previous run remains.
        std::ofstream(log, std::ios::trunc);
        eng::Debug::SetFile(log);
    }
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
        // Going fullscreen changes the size too, so both cases read it again and give the renderer
        // and the input the same numbers.
        if (r.resized || r.toggleFullscreen) {
            window.RefreshSize();
            host.render().SetScreenSize(window.Width(), window.Height());
            eng::Input::SetScreenSize(window.Width(), window.Height());
        }
    };
    host.afterFrame = [&] { window.Swap(); };
    if (!o.touch) eng::SetRelativeMouse(true);

    // A script run replaces the frame loop, so the stop conditions set up below play no part in
    // it.
    if (!o.script.empty()) return RunScriptFile(host, o);

    FrameLoopHooks loop;
    loop.now = eng::SdlSeconds;
    // The cast drops the fraction: 0.0169 s sleeps 16 ms, and anything under 1 ms becomes 0.
    loop.sleep = [](double seconds) { eng::SdlSleepMs(static_cast<int>(seconds * 1000.0)); };
    // Whichever condition comes first ends the loop; a frame or time limit that was not given is
    // skipped.
    loop.stop = [&](long long frames) {
        return quit || eng::Application::quitRequested() || (o.frames && frames >= *o.frames) ||
               (o.seconds && eng::Time::realtimeSinceStartup() >= *o.seconds);
    };
    RunFrameLoop(host, loop);
    eng::SetRelativeMouse(false);
    return 0;
}

}  // namespace longshot
