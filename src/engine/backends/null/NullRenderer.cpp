/*
 * Stands in for a drawing renderer: Render keeps a copy of the frame and counts it, and Capture
 * writes a flat image through SavePng. Failures from Capture land in the error string, which Init
 * clears.
 */
#include "engine/backends/null/NullRenderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool NullRenderer::Init(const RendererOptions&) {
    mError.clear();
    return true;
}

void NullRenderer::Render(const FrameDesc& frame) {
    mLast = frame;
    ++mFrames;
    mStats = {};
    mStats.cameras = int(frame.cameras.size());
}

bool NullRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    width = height = 0;
    return false;
}

bool NullRenderer::Capture(const FrameDesc& frame, int scale, const std::string& pngPath) {
    if (scale < 1 || frame.width <= 0 || frame.height <= 0) {
        mError = "capture of an empty frame or with scale " + std::to_string(scale);
        return false;
    }
    CaptureRequest req{frame.width * scale, frame.height * scale, scale, pngPath};
    // Stored before the file is written, so a capture whose save fails is still listed; one
    // rejected above is not.
    mCaptures.push_back(req);

    Color fill = Color::Black();
    if (!frame.cameras.empty()) {
        // The lowest depth wins, not list order; on a tie the earlier camera is taken.
        const auto first = std::min_element(frame.cameras.begin(), frame.cameras.end(),
                                             [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
        fill = first->clear == EClear::Sky ? frame.light.skyHorizon : first->clearColor;
    }
    const Color c = Clamp01(fill);
    // Clamping keeps the rounded values within a byte: 0.5 becomes lround(127.5) = 128.
    const uint8_t px[4] = {uint8_t(std::lround(c.r * 255)), uint8_t(std::lround(c.g * 255)),
                           uint8_t(std::lround(c.b * 255)), 255};
    std::vector<uint8_t> image(size_t(req.width) * size_t(req.height) * 4);
    for (size_t i = 0; i < image.size(); i += 4) std::copy(px, px + 4, image.begin() + std::ptrdiff_t(i));
    return SavePng(pngPath, image.data(), req.width, req.height, &mError);
}

}  // namespace eng
