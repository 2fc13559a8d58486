#pragma once
// OpenGL renderer (3.3 core or ES 3.0 / WebGL 2 subset). Draws a FrameDesc into its own
// framebuffer, then shows it in the window's framebuffer unless created off-screen.
//
// Per frame: for each camera in depth order, the sun's shadow cascades (2 on quality 1, 4 on
// quality 2), the clear (sky, colour, depth), opaque items, transparent items back to front,
// billboards, lines; then the overlay and the retained UI at full output resolution. Quality 0
// renders the scene at 0.75 of the output size without shadows, quality 2 with 4x MSAA. Meshes and
// textures are uploaded on first use and again when their version changes; ones unused for a few
// hundred frames are freed.
//
// Needs a current GL context (Window::Create makes one) from Init to Shutdown.
#include "engine/render/RenderTypes.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {

class GLRenderer final : public IRenderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    const char* Name() const override { return "gl"; }
    bool Init(const RendererOptions& options = {}) override;
    /// Frees every GL object; the context must still be current.
    void Shutdown() override;
    void Render(const FrameDesc& frame) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    /// Renders in tiles when scale x frame size exceeds the GL limits (or SetMaxTileSize).
    bool Capture(const FrameDesc& frame, int scale, const std::string& pngPath) override;
    const RenderStats& Stats() const override;
    const std::string& LastError() const override;

    /// Largest tile edge Capture uses; 0 = as large as GL allows (capped at 4096).
    void SetMaxTileSize(int pixels);
    /// Size the scene of the last Render was drawn at (output size x the quality's scale).
    glm::ivec2 SceneSize() const;
    /// MSAA samples quality 2 uses (0 if the context has none).
    int MsaaSamples() const;
    /// Number of tiles the last Capture was rendered in.
    int LastCaptureTiles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace eng
