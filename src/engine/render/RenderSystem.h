#pragma once
// Collects the scene's cameras, renderers, lights, lines and particles into a FrameDesc each frame
// and hands it, with the overlay and retained UI lists that the UI adds, to the backend.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"

namespace eng {

class RenderSystem final : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;
    /// After the UI system, so the frame carries this frame's overlay and UI.
    int Order() const override { return 100; }
    void PostRender() override;
    void EndFrame() override;

    void SetRenderer(IRenderer* r) { mRenderer = r; }
    IRenderer* renderer() const { return mRenderer; }
    void SetScreenSize(int w, int h);
    /// Adds the overlay and UI draws (installed by whoever owns the UI).
    void SetDecorator(std::function<void(FrameDesc&)> fn) { mDecorate = std::move(fn); }
    /// Builds the frame as it would be drawn now.
    FrameDesc BuildFrame() const;
    /// The last frame handed to the renderer (or captured); not built for a renderer that does not
    /// draw.
    const FrameDesc& LastFrame() const { return mLast; }

    /// Saves the next rendered frame at `scale` times the screen size as a PNG (after rendering).
    void RequestCapture(const std::string& path, int scale);
    static RenderSystem* Current();
    static int ScreenWidth();
    static int ScreenHeight();

private:
    IRenderer* mRenderer = nullptr;
    std::function<void(FrameDesc&)> mDecorate;
    FrameDesc mLast;
    bool mBuiltThisFrame = false;
    struct Capture {
        std::string path;
        int scale;
    };
    std::vector<Capture> mCaptures;
};

/// Screenshots as game code asks for them.
class ScreenCapture {
public:
    /// Writes the next rendered frame to `path` at `superSize` times the screen size.
    static void CaptureScreenshot(const std::string& path, int superSize = 1);
};

}  // namespace eng
