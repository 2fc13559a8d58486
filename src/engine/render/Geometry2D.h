#pragma once
// Turns overlay and UI commands into triangles in target pixels, the same way for every backend:
// image fills, the per-command affine transform, colour clamping and text quads.
#include "engine/render/RenderTypes.h"

#include <vector>

namespace eng {

struct Vertex2D {
    glm::vec2 pos{0.0f};  ///< target pixels, origin top-left, y down
    glm::vec2 uv{0.0f};   ///< origin top-left of the image
    glm::vec4 color{1.0f};
};

/// The filled part of a unit rectangle ([0, 1]^2, y down) as a triangle fan around its first
/// point. Empty when nothing is filled. `amount` is clamped to [0, 1].
std::vector<glm::vec2> FillFan(EFillMethod method, EFillOrigin origin, bool clockwise, float amount);

/// Appends the triangles (three vertices each) of `cmd` drawn at `pixelScale` times screen size.
/// Returns the texture they sample: the command's texture, the font atlas for text, or null for a
/// plain colour.
const Texture* AppendDraw2D(const Draw2D& cmd, float pixelScale, std::vector<Vertex2D>& out);

}  // namespace eng
