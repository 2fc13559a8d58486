// The game in the browser: the page's canvas with WebGL 2 and the GL renderer, touch, mouse and
// keys, sound through the browser's OpenAL, progress in localStorage. The browser drives the
// frames; everything the loop needs lives on the heap, since main() returns while the page runs.
//
// Automation (what --script is on the desktop) reaches the running game from the page's
// JavaScript: longshot_web_script(json) plays a script's steps at once against the live game,
// advancing frames by the fixed step; with Module.longshotManual set (the page's ?manual), the
// display refresh no longer advances the game after its first frame, so a test decides exactly
// when time passes.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/automation/Script.h"
#include "engine/backends/null/NullRenderer.h"
#include "engine/backends/openal/AudioMixerFactory.h"
#include "engine/backends/sdl_gl/GLRenderer.h"
#include "engine/backends/web/WebCanvas.h"
#include "engine/backends/web/WebInput.h"
#include "engine/backends/web/WebPage.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"
#include "game/weapon/DesktopControls.h"
#include "platform/Platform.h"

// clang-format off
EM_JS(int, longshot_web_manual, (), { return Module["longshotManual"] ? 1 : 0; });
EM_JS(void, longshot_web_started, (double ms), {
    console.log("longshot: first frame drawn " + Math.round(ms) + " ms after the page started");
    if (Module["onLongshotReady"]) Module["onLongshotReady"]();
});
EM_JS(double, longshot_web_page_age_ms, (), { return performance.now(); });
EM_JS(void, longshot_web_open_url, (const char* url), {
    try { window.open(UTF8ToString(url), "_blank", "noopener"); } catch (e) {}
});
// clang-format on

namespace longshot {
namespace {

struct WebGame {
    Options options;
    eng::WebCanvas canvas;
    std::unique_ptr<eng::WebInput> input;
    eng::WebPage page;
    eng::GLRenderer gl;
    eng::NullRenderer lostRenderer;  ///< draws nothing while the browser has taken the context away
    std::unique_ptr<eng::Host> host;
    std::unique_ptr<eng::ScriptRunner> automation;
    bool reported = false;

    void Resize() {
        host->render().SetScreenSize(canvas.Width(), canvas.Height());
        eng::Input::Device().ScreenSize(canvas.Width(), canvas.Height());
    }

    /// Before each frame: input that arrived since the last one, the page's size, the context.
    void BeforeFrame() {
        input->PumpBackActions();
        if (canvas.RefreshSize()) Resize();
        if (canvas.ContextLost()) {
            host->render().SetRenderer(&lostRenderer);
        } else if (canvas.TakeRestored()) {
            // Every GL object died with the old context: start the renderer again from nothing.
            gl.Shutdown();
            if (gl.Init()) {
                host->render().SetRenderer(&gl);
                eng::Debug::Log("web: the graphics context was restored");
            } else {
                eng::Debug::LogError("web: the renderer cannot start again: " + gl.LastError());
            }
        }
    }

    void AfterFrame() {
        if (!reported) {
            reported = true;
            longshot_web_started(longshot_web_page_age_ms());
        }
    }
};

WebGame* gGame = nullptr;

/// Links open in a new tab of the browser, web links only.
class WebLinkOpener final : public platform::ILinkOpener {
public:
    bool Open(const std::string& url) override {
        if (!platform::IsWebLink(url)) {
            eng::Debug::LogWarning("open url: refused \"" + url + "\" (only http: and https: links are opened)");
            return false;
        }
        longshot_web_open_url(url.c_str());
        return true;
    }
};


}  // namespace

int RunWindowed(const Options& o) {
    static std::unique_ptr<WebGame> game;
    game = std::make_unique<WebGame>();
    gGame = game.get();
    WebGame& g = *game;
    g.options = o;
    if (!g.canvas.Create({})) {
        std::fprintf(stderr, "longshot: %s\n", g.canvas.Error().c_str());
        return 1;
    }
    if (!g.gl.Init()) {
        std::fprintf(stderr, "longshot: the renderer cannot start: %s\n", g.gl.LastError().c_str());
        return 1;
    }
    // The page's files sit under /assets in the browser's file system.
    eng::SetAssetRoot("/assets");
    eng::HostOptions ho = HostOptionsFor(o, false);
    ho.width = g.canvas.Width();
    ho.height = g.canvas.Height();
    ho.renderer = &g.gl;
    ho.mixer = [] { return eng::CreateAudioMixer(false); };
    g.host = std::make_unique<eng::Host>(ho);
    PrepareHost(*g.host);
    eng::Input::SetScreenSize(g.canvas.Width(), g.canvas.Height());
    // A phone's scheme: the mouse is one finger, as on a desktop run with --touch.
    eng::Input::SetMouseAsTouch(true);
    DesktopControls::UseScheme(true);
    static WebLinkOpener links;
    platform::Services services;
    services.links = &links;
    platform::Install(services);
    if (int rc = StartFirstScene(*g.host, o)) return rc;

    g.input = std::make_unique<eng::WebInput>(g.canvas);
    g.input->onGesture = [](bool touch) {
        gGame->page.GestureHappened();
        if (touch) gGame->canvas.RequestFullscreen();
    };
    g.host->beforeFrame = [] { gGame->BeforeFrame(); };
    g.host->afterFrame = [] { gGame->AfterFrame(); };
    g.automation = std::make_unique<eng::ScriptRunner>(*g.host, o.dt);

    g.page.Run([](double dt) {
        WebGame& w = *gGame;
        if (eng::Application::quitRequested()) {
            w.page.Stop();
            return;
        }
        if (longshot_web_manual() && w.reported) {
            // Only the automation advances the game (after the first frame, which shows the page);
            // the refresh keeps the page's size current.
            w.BeforeFrame();
            return;
        }
        w.host->Frame(dt);
    });
    return 0;
}

}  // namespace longshot

extern "C" {

/// Plays an automation script ({"steps": [...]}) against the running game, now. Returns 0 when
/// every step held, 3 when one failed (the log says which), 2 when a scene failed to load, 1 for a
/// script that does not parse.
EMSCRIPTEN_KEEPALIVE int longshot_web_script(const char* json) {
    using namespace longshot;
    if (!gGame || !gGame->automation) return 1;
    std::string error;
    if (!gGame->automation->LoadText(json ? json : "", error)) {
        eng::Debug::LogError("script: " + error);
        return 1;
    }
    const eng::EScriptEnd end = gGame->automation->Run(error);
    if (end == eng::EScriptEnd::Passed) return 0;
    eng::Debug::LogError("script failed: " + error);
    return end == eng::EScriptEnd::LoadFailed ? 2 : 3;
}

}  // extern "C"
