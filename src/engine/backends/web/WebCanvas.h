#pragma once
// The page's canvas with a WebGL 2 context: the browser's counterpart of the desktop window.
//
// The canvas fills the page; its drawing buffer follows the CSS size times the device pixel ratio
// (capped, so a phone with a ratio of 3 does not render four times the pixels it needs), and is
// measured again after a resize or an orientation change. A tap can take the page to fullscreen
// (browsers allow that only inside a user gesture). When the browser drops the context (phones do
// under memory pressure) ContextLost() turns true; once the browser restores it, TakeRestored()
// tells the owner, once, to create its GL objects again.
#include <string>

namespace eng {

class WebCanvas {
public:
    struct Options {
        std::string selector = "#canvas";
        /// Largest device pixel ratio the drawing buffer follows.
        double maxPixelRatio = 2.0;
        /// Request fullscreen on the first touch (not on mouse clicks).
        bool fullscreenOnTap = true;
    };

    WebCanvas() = default;
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    /// Creates the WebGL 2 context and makes it current. False: Error() says why.
    bool Create(const Options& options);
    const std::string& Error() const { return mError; }

    /// Drawing-buffer size in pixels.
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    /// Drawing-buffer pixels per CSS pixel (what touch and mouse positions are scaled by).
    double PixelScale() const { return mScale; }
    /// Measures the page again after a resize or rotation; true when the buffer size changed.
    bool RefreshSize();

    bool ContextLost() const { return mLost; }
    /// True once after the browser restored a lost context.
    bool TakeRestored();

    /// Asks for fullscreen; the browser grants it inside the next user gesture.
    void RequestFullscreen();
    bool IsFullscreen() const;

    const std::string& Selector() const { return mOptions.selector; }

private:
    static int OnResize(int type, const void* event, void* self);
    static int OnContextEvent(int type, const void* reserved, void* self);

    Options mOptions;
    int mContext = 0;
    int mWidth = 0;
    int mHeight = 0;
    double mScale = 1.0;
    bool mSizeDirty = true;
    bool mLost = false;
    bool mRestored = false;
    std::string mError;
};

}  // namespace eng
