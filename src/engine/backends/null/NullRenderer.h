#pragma once
// Renderer for headless runs and tests: draws nothing and records the captures it was asked for.
// With `keepFrames` set it is handed every frame and keeps the last, so tests can assert on what
// would have been drawn; otherwise the render system builds no frame for it at all.
#include "engine/render/RenderTypes.h"

#include <string>
#include <vector>

namespace eng {

class NullRenderer final : public IRenderer {
public:
    struct CaptureRequest {
        int width = 0;  ///< frame size times scale
        int height = 0;
        int scale = 1;
        std::string path;
    };

    /// Set to be handed (and keep) every frame; off, only captures build one.
    bool keepFrames = false;

    const char* Name() const override { return "null"; }
    bool DrawsFrames() const override { return keepFrames; }
    bool Init(const RendererOptions& options = {}) override;
    void Render(const FrameDesc& frame) override;
    /// There are no pixels headless: always false.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    /// Records the request and writes a PNG of the right size filled with the first camera's
    /// clear colour (black without cameras), so file handling can be tested headless.
    bool Capture(const FrameDesc& frame, int scale, const std::string& pngPath) override;
    const RenderStats& Stats() const override { return mStats; }
    const std::string& LastError() const override { return mError; }

    const FrameDesc& LastFrame() const { return mLast; }
    int FrameCount() const { return mFrames; }
    const std::vector<CaptureRequest>& Captures() const { return mCaptures; }

private:
    FrameDesc mLast;
    int mFrames = 0;
    RenderStats mStats;
    std::vector<CaptureRequest> mCaptures;
    std::string mError;
};

}  // namespace eng
