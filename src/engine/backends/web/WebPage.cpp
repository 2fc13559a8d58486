#include "engine/backends/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

// Every Web Audio context the OpenAL layer made, suspended or resumed at once.
// clang-format off
EM_JS(void, longshot_audio_set_running, (int running), {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
        var ctx = AL.contexts[id];
        if (!ctx || !ctx.audioCtx) continue;
        if (running) ctx.audioCtx.resume(); else ctx.audioCtx.suspend();
    }
});
// clang-format on

namespace eng {

WebPage::WebPage() {
    emscripten_set_visibilitychange_callback(this, false, [](int type, const EmscriptenVisibilityChangeEvent* e, void* self) {
        return OnVisibility(type, e, self);
    });
    EmscriptenVisibilityChangeEvent status{};
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS) mHidden = status.hidden;
}

WebPage::~WebPage() {
    emscripten_set_visibilitychange_callback(nullptr, false, nullptr);
    Stop();
}

double WebPage::Now() { return emscripten_get_now() / 1000.0; }

void WebPage::Run(std::function<void(double)> frame) {
    mFrame = std::move(frame);
    mLast = -1.0;
    if (mRunning) return;
    mRunning = true;
    // 0: at the display's rate; false: return to the caller, whose objects stay alive on the heap.
    emscripten_set_main_loop_arg(&WebPage::Tick, this, 0, false);
}

void WebPage::Stop() {
    if (!mRunning) return;
    mRunning = false;
    emscripten_cancel_main_loop();
}

void WebPage::Tick(void* self) {
    auto& p = *static_cast<WebPage*>(self);
    if (p.mHidden || !p.mFrame) return;
    const double now = Now();
    const double dt = p.mLast < 0.0 ? 1.0 / 60.0 : now - p.mLast;
    p.mLast = now;
    p.mFrame(dt);
}

int WebPage::OnVisibility(int, const void* event, void* self) {
    auto& p = *static_cast<WebPage*>(self);
    p.mHidden = static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden;
    if (p.mHidden) {
        longshot_audio_set_running(0);
    } else {
        p.mLast = -1.0;  // the first frame back is a normal one, not the time away
        if (p.mGesture) longshot_audio_set_running(1);
    }
    return 0;
}

void WebPage::GestureHappened() {
    mGesture = true;
    if (!mHidden) longshot_audio_set_running(1);
}

}  // namespace eng
