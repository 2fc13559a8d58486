/*
 * Browser callbacks here do no real work: they raise flags on the object whose pointer they carry,
 * and the owner picks those flags up when it calls RefreshSize and TakeRestored. Create makes the
 * context, registers the callbacks and takes the first measurement; the destructor undoes this.
 * Both a window resize and a fullscreen change end in the same dirty flag, so RefreshSize is the
 * one place where the buffer size and the pixel scale change.
 */
#include "engine/backends/web/WebCanvas.h"

#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>

namespace eng {

// The context handle is nonzero only after a successful Create, so a canvas that never got a
// context has no callbacks to remove. They are removed first because each holds a raw pointer to
// this object.
WebCanvas::~WebCanvas() {
    if (mContext) {
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
        emscripten_set_orientationchange_callback(nullptr, false, nullptr);
        emscripten_set_webglcontextlost_callback(mOptions.selector.c_str(), nullptr, false, nullptr);
        emscripten_set_webglcontextrestored_callback(mOptions.selector.c_str(), nullptr, false, nullptr);
        emscripten_webgl_destroy_context(mContext);
    }
}

bool WebCanvas::Create(const Options& options) {
    // Copied before anything else: the selector is needed again by RefreshSize and by the
    // destructor, long after the caller's options may be gone.
    mOptions = options;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = true;
    attrs.stencil = false;
    attrs.antialias = false;  // the renderer does its own multisampling where quality allows
    attrs.premultipliedAlpha = false;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const char* sel = mOptions.selector.c_str();
    mContext = emscripten_webgl_create_context(sel, &attrs);
    // Errors come back as zero or negative values; storing 0 for all of them keeps the
    // destructor's plain test correct.
    if (mContext <= 0) {
        mContext = 0;
        mError = "the browser gives no WebGL 2 context for " + mOptions.selector;
        return false;
    }
    emscripten_webgl_make_context_current(mContext);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                   [](int type, const EmscriptenUiEvent* e, void* self) {
                                       return OnResize(type, e, self);
                                   });
    emscripten_set_orientationchange_callback(this, false,
                                              [](int type, const EmscriptenOrientationChangeEvent* e, void* self) {
                                                  return OnResize(type, e, self);
                                              });
    emscripten_set_webglcontextlost_callback(sel, this, false, [](int type, const void* r, void* self) {
        return OnContextEvent(type, r, self);
    });
    emscripten_set_webglcontextrestored_callback(sel, this, false, [](int type, const void* r, void* self) {
        return OnContextEvent(type, r, self);
    });
    // The dirty flag starts out true, so this call really measures and the size is known before
    // Create returns.
    RefreshSize();
    return true;
}

int WebCanvas::OnResize(int, const void*, void* self) {
    static_cast<WebCanvas*>(self)->mSizeDirty = true;
    return 0;
}

int WebCanvas::OnContextEvent(int type, const void*, void* self) {
    auto* c = static_cast<WebCanvas*>(self);
    if (type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST) {
        c->mLost = true;
    } else {
        c->mLost = false;
        c->mRestored = true;
        emscripten_webgl_make_context_current(c->mContext);
    }
    return 1;  // handled: the browser may restore a context whose loss was taken care of
}

bool WebCanvas::RefreshSize() {
    if (!mSizeDirty) return false;
    // Cleared before measuring; without a new event the next call returns at once.
    mSizeDirty = false;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(mOptions.selector.c_str(), &cssW, &cssH);
    // With a cap of 2, a ratio of 3 gives 2 and a zoomed-out page's 0.8 gives 1. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    mScale = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, std::max(1.0, mOptions.maxPixelRatio));
    // A 390 by 844 CSS box at scale 2 becomes 780 by 1688. An element not laid out yet measures 0
    // and gets 64, so the buffer is never empty.
    const int w = std::max(64, static_cast<int>(std::lround(cssW * mScale)));
    const int h = std::max(64, static_cast<int>(std::lround(cssH * mScale)));
    // The scale may have changed even when this returns false: 400 CSS pixels at 2 and 800 at 1
    // both give 800.
    if (w == mWidth && h == mHeight) return false;
    mWidth = w;
    mHeight = h;
    emscripten_set_canvas_element_size(mOptions.selector.c_str(), w, h);
    return true;
}

bool WebCanvas::TakeRestored() {
    const bool r = mRestored;
    mRestored = false;
    return r;
}

void WebCanvas::RequestFullscreen() {
    if (IsFullscreen()) return;
    EmscriptenFullscreenStrategy s{};
    s.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
    // The browser library leaves the drawing buffer alone on the switch; RefreshSize sizes it
    // instead.
    s.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
    s.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
    s.canvasResizedCallback = [](int, const void*, void* self) {
        static_cast<WebCanvas*>(self)->mSizeDirty = true;
        return 0;
    };
    s.canvasResizedCallbackUserData = this;
    // Fullscreen the page's body rather than the canvas, so the page's own CSS keeps laying it out.
    emscripten_request_fullscreen_strategy("body", true, &s);
    // The request may be deferred to a later event handler; the resize callback then raises the
    // flag again.
    mSizeDirty = true;
}

bool WebCanvas::IsFullscreen() const {
    EmscriptenFullscreenChangeEvent status{};
    return emscripten_get_fullscreen_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isFullscreen;
}

}  // namespace eng
