/*
 * Turns one overlay command into triangles in target pixels. Shapes go through FillFan, which cuts
 * the filled part out of a unit square; AppendDraw2D then maps those points onto the command's
 * rectangle and uvs, applies the transform and scales by the target factor. Text takes another
 * path: the font lays out glyph quads at the target size. In both cases vertices are appended to
 * the caller's list, and the returned texture tells the caller what they sample.
 */
#include "engine/render/Geometry2D.h"

#include "engine/render/Font.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

/// Direction from the centre towards a fill origin, y down.
glm::vec2 OriginDirection(EFillOrigin o) {
    switch (o) {
        case EFillOrigin::Bottom: return {0, 1};
        case EFillOrigin::Right: return {1, 0};
        case EFillOrigin::Top: return {0, -1};
        case EFillOrigin::Left: return {-1, 0};
    }
    return {0, 1};
}

/// Where a ray from the centre of [-1, 1]^2 at `angle` leaves the square.
glm::vec2 SquareEdge(float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    // Dividing by the larger component pushes the point out to the square's edge: at 45 degrees
    // (0.71, 0.71) becomes the corner (1, 1).
    return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

}  // namespace

std::vector<glm::vec2> FillFan(EFillMethod method, EFillOrigin origin, bool clockwise, float amount) {
    // A NaN would pass through the clamp and fail both early-out comparisons, so it counts as
    // empty.
    if (std::isnan(amount)) amount = 0.0f;
    amount = std::clamp(amount, 0.0f, 1.0f);
    const std::vector<glm::vec2> full = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (method == EFillMethod::None || amount >= 1.0f) return full;
    if (amount <= 0.0f) return {};

    switch (method) {
        case EFillMethod::Horizontal: {
            // A fill from the right keeps x1 at 1: amount 0.25 covers x from 0.75 to 1. Origins
            // other than Right fill from the left.
            const float x0 = origin == EFillOrigin::Right ? 1.0f - amount : 0.0f;
            const float x1 = x0 + amount;
            return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
        }
        case EFillMethod::Vertical: {
            // y grows downwards, so a fill from the bottom covers the largest y first.
            const float y0 = origin == EFillOrigin::Top ? 0.0f : 1.0f - amount;
            const float y1 = y0 + amount;
            return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
        }
        case EFillMethod::Radial360: {
            // With y down, increasing atan2 angles turn clockwise on screen.
            const glm::vec2 o = OriginDirection(origin);
            const float start = std::atan2(o.y, o.x);
            const float sweep = amount * glm::two_pi<float>();
            const float dir = clockwise ? 1.0f : -1.0f;
            std::vector<glm::vec2> pts = {{0, 0}, SquareEdge(start)};
            // Corners swept over, in sweep order.
            std::vector<float> corners;
            for (float c : {0.25f, 0.75f, 1.25f, 1.75f}) {
                // Angle travelled from the start to this corner, in the sweep direction. From the
                // top (-pi/2) clockwise, the corner at 1.75 pi gives 2.25 pi, which wraps to 0.25
                // pi.
                float t = std::fmod((c * glm::pi<float>() - start) * dir, glm::two_pi<float>());
                if (t < 0) t += glm::two_pi<float>();
                // The margins keep out a corner that coincides with the start or end point and
                // would add an empty triangle.
                if (t > 1e-6f && t < sweep - 1e-6f) corners.push_back(t);
            }
            std::sort(corners.begin(), corners.end());
            for (float t : corners) pts.push_back(SquareEdge(start + dir * t));
            pts.push_back(SquareEdge(start + dir * sweep));
            // Moves the points from [-1, 1] to [0, 1], so the fan turns around (0.5, 0.5). A
            // clockwise quarter from the top gives the centre, (0.5, 0), (1, 0) and (1, 0.5).
            for (glm::vec2& p : pts) p = p * 0.5f + 0.5f;
            return pts;
        }
        case EFillMethod::None: break;
    }
    return full;
}

const Texture* AppendDraw2D(const Draw2D& cmd, float s, std::vector<Vertex2D>& out) {
    const Color c = Clamp01(cmd.color);
    const glm::vec4 color{c.r, c.g, c.b, c.a};
    if (color.w <= 0.0f) return nullptr;

    if (cmd.kind == EDraw2DKind::Text) {
        const Font* font = GetFont(cmd.font);
        if (!font || cmd.text.empty() || cmd.fontSize <= 0.0f) return nullptr;
        // Laid out at the target size, so text stays sharp in enlarged captures; the transform is
        // defined in screen pixels, hence the scale around it.
        const Rect r{cmd.rect.x * s, cmd.rect.y * s, cmd.rect.width * s, cmd.rect.height * s};
        const TextLayout layout = font->Layout(cmd.text, cmd.fontSize * s, r, cmd.alignment, cmd.wrap);
        // Goes back to screen pixels for the transform, then out to target pixels: at s = 2 a
        // shift of 10 moves the glyphs 20 target pixels.
        const auto place = [&](glm::vec2 p) { return Affine2DApply(cmd.transform, p / s) * s; };
        for (const GlyphQuad& q : layout.quads) {
            const Vertex2D tl{place(q.p0), q.uv0, color};
            const Vertex2D tr{place({q.p1.x, q.p0.y}), {q.uv1.x, q.uv0.y}, color};
            const Vertex2D br{place(q.p1), q.uv1, color};
            const Vertex2D bl{place({q.p0.x, q.p1.y}), {q.uv0.x, q.uv1.y}, color};
            out.insert(out.end(), {tl, tr, br, tl, br, bl});
        }
        return font->Atlas().get();
    }

    const Texture* tex = cmd.kind == EDraw2DKind::Texture && cmd.texture && cmd.texture->Valid()
                             ? cmd.texture.get()
                             : nullptr;
    const std::vector<glm::vec2> fan = FillFan(cmd.fill, cmd.fillOrigin, cmd.fillClockwise, cmd.fillAmount);
    if (fan.size() < 3) return tex;
    const auto vertex = [&](glm::vec2 f) {
        const glm::vec2 p{cmd.rect.x + f.x * cmd.rect.width, cmd.rect.y + f.y * cmd.rect.height};
        const glm::vec2 uv{cmd.uv.x + f.x * cmd.uv.width, cmd.uv.y + f.y * cmd.uv.height};
        return Vertex2D{Affine2DApply(cmd.transform, p) * s, uv, color};
    };
    const Vertex2D first = vertex(fan[0]);
    // A fan of n points gives n - 2 triangles, so a full rectangle adds six vertices.
    for (size_t i = 1; i + 1 < fan.size(); ++i) out.insert(out.end(), {first, vertex(fan[i]), vertex(fan[i + 1])});
    return tex;
}

}  // namespace eng
