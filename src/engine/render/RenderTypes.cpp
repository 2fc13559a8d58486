/*
 * Implements the CPU side of the render data: texture decoding and pixel access, mesh bounds and
 * normals, 2D affine transforms and camera projection. A texture loaded from a file starts as a
 * size and a path, and the first pixel access decodes it through EnsurePixels(). The 2D helpers
 * build rotation and scaling from translations chained with Affine2DThen(). World-to-screen and
 * screen-to-ray conversion share the same view, projection and viewport functions, so they are
 * inverse to each other for points in front of the camera.
 */
#include "engine/render/RenderTypes.h"

#include "engine/runtime/Log.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

Color Clamp01(const Color& c) {
    // NaN needs its own test because it fails both comparisons in std::clamp and would come out
    // unchanged.
    auto f = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

// ---------------------------------------------------------------------------------------------
// Textures

static uint8_t ToByte(float v) {
    if (std::isnan(v)) return 0;
    // Rounds to nearest instead of truncating: 0.5 * 255 = 127.5 becomes 128.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = std::max(width, 0);
    t->height = std::max(height, 0);
    // Widened to size_t before multiplying, so large sizes do not overflow int. A negative size
    // was raised to 0 above and gives an empty buffer.
    t->pixels.resize(size_t(t->width) * size_t(t->height) * 4);
    t->Fill(fill);
    return t;
}

bool Texture::EnsurePixels() const {
    if (pendingFile.empty()) return !pixels.empty() || width == 0 || height == 0;
    const std::string path = std::move(pendingFile);
    // Cleared before decoding, so there is one attempt only: after a failure later calls return
    // false from the first line, without reading the file or logging again.
    pendingFile.clear();
    int w = 0, h = 0, channels = 0;
    // The final 4 forces four channels whatever the file holds, which the width * height * 4
    // layout relies on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    // The size was published when the texture was loaded, so a file that has since changed size is
    // refused rather than breaking the pixel indexing.
    if (!data || w != width || h != height) {
        Debug::LogWarning("Texture \"" + name + "\" could not be decoded: " +
                          (data ? std::string("its size changed") : std::string(stbi_failure_reason())));
        if (data) stbi_image_free(data);
        return false;
    }
    pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

void Texture::Fill(Color c) {
    if (!pendingFile.empty()) {
        // Every pixel is overwritten: the file need not be decoded.
        pendingFile.clear();
        pixels.resize(size_t(width) * size_t(height) * 4);
    }
    const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::memcpy(&pixels[i], px, 4);
    MarkChanged();
}

void Texture::SetPixel(int x, int y, Color c) {
    // The range tests come first, so a coordinate outside the image does not trigger decoding. The
    // version is left alone: call MarkChanged() after a batch of edits.
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return;
    // Rows are contiguous with 4 bytes per pixel: in an image 4 wide, (2, 1) starts at byte (1 * 4
    // + 2) * 4 = 24.
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return Color::Clear();
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> LoadTexturePng(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // Reads only the image information, not the pixels.
    if (!stbi_info(path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
        if (error) *error = "cannot load image '" + path + "': " + stbi_failure_reason();
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    const size_t slash = path.find_last_of("/\\");
    t->name = slash == std::string::npos ? path : path.substr(slash + 1);
    t->width = w;
    t->height = h;
    // The file has to stay in place until the first pixel access, which is when it is opened
    // again.
    t->pendingFile = path;
    return t;
}

bool SavePng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error) {
    if (!rgba || width <= 0 || height <= 0) {
        if (error) *error = "cannot write '" + path + "': empty image";
        return false;
    }
    // The last argument is the row stride in bytes, so the rows must be tightly packed.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        if (error) *error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Meshes

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex, not from zero: x values 5 and 7 give 5..7, where a zero start
    // would give 0..7.
    bounds.min = bounds.max = positions[0];
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    // An incomplete triangle at the end is ignored, and one with an index out of range is skipped
    // below.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise front faces in a left-handed space: (b - a) x (c - a) points out of the front.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // Added without normalizing: the cross product's length is twice the triangle's area,
        // which is what gives larger triangles more weight.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by degenerate ones, has a sum near zero; it gets
        // +y instead of a division that would yield NaN.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// 2D

Affine2D Affine2DIdentity() { return Affine2D(1.0f); }

Affine2D Affine2DTranslate(glm::vec2 t) {
    Affine2D m(1.0f);
    m[2] = t;
    return m;
}

Affine2D Affine2DRotateAround(glm::vec2 pivot, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // With y down, (c, s) as the image of +x turns it towards +y, i.e. clockwise on screen.
    Affine2D rot(1.0f);
    rot[0] = {c, s};
    rot[1] = {-s, c};
    // Moves the pivot to the origin, rotates and moves back, so the pivot stays fixed. About (0,
    // 0), 90 degrees takes (1, 0) to (0, 1), which is down on screen.
    return Affine2DThen(Affine2DThen(Affine2DTranslate(-pivot), rot), Affine2DTranslate(pivot));
}

Affine2D Affine2DScaleAround(glm::vec2 pivot, glm::vec2 scale) {
    Affine2D sc(1.0f);
    sc[0] = {scale.x, 0.0f};
    sc[1] = {0.0f, scale.y};
    // With pivot (10, 10) and scale 2, the point (12, 10) goes to (2, 0), then (4, 0), then (14,
    // 10).
    return Affine2DThen(Affine2DThen(Affine2DTranslate(-pivot), sc), Affine2DTranslate(pivot));
}

static glm::mat3 ToMat3(const Affine2D& m) {
    // Adds the bottom row 0, 0, 1 that Affine2D leaves out, since only square matrices can be
    // chained and inverted.
    return glm::mat3(glm::vec3(m[0], 0.0f), glm::vec3(m[1], 0.0f), glm::vec3(m[2], 1.0f));
}

static Affine2D FromMat3(const glm::mat3& m) {
    Affine2D r;
    for (int c = 0; c < 3; ++c) r[c] = glm::vec2(m[c].x, m[c].y);
    return r;
}

Affine2D Affine2DThen(const Affine2D& first, const Affine2D& second) {
    // Vectors are columns, so the right-hand factor acts first. Moving by (5, 0) and then doubling
    // takes (1, 0) to (12, 0); the other order would give (7, 0).
    return FromMat3(ToMat3(second) * ToMat3(first));
}

// Needs an invertible transform; a scale of 0 on either axis has no inverse.
Affine2D Affine2DInverse(const Affine2D& m) { return FromMat3(glm::inverse(ToMat3(m))); }

glm::vec2 Affine2DApply(const Affine2D& m, glm::vec2 p) { return m * glm::vec3(p, 1.0f); }

Draw2D Draw2D::Image(Rect rect, std::shared_ptr<Texture> texture, Color tint) {
    Draw2D d;
    d.kind = EDraw2DKind::Texture;
    d.rect = rect;
    d.texture = std::move(texture);
    d.color = tint;
    return d;
}

Draw2D Draw2D::Solid(Rect rect, Color color) {
    Draw2D d;
    d.kind = EDraw2DKind::SolidRect;
    d.rect = rect;
    d.color = color;
    return d;
}

Draw2D Draw2D::Label(Rect rect, std::string text, float fontSize, Color color, ETextAnchor alignment,
                     bool wrap) {
    Draw2D d;
    d.kind = EDraw2DKind::Text;
    d.rect = rect;
    d.text = std::move(text);
    d.fontSize = fontSize;
    d.color = color;
    d.alignment = alignment;
    d.wrap = wrap;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Camera math

glm::mat4 ViewMatrix(const CameraView& cam) {
    // mat3_cast expects a unit quaternion; otherwise the matrix would not be a pure rotation and
    // its transpose would not be its inverse.
    const glm::mat3 r = glm::mat3_cast(glm::normalize(cam.rotation));
    // Inverse of translate * rotate; the camera's own axes stay right, up and forward.
    const glm::mat3 rt = glm::transpose(r);
    glm::mat4 v(rt);
    // The camera position has to be rotated into camera axes before it is negated. An unrotated
    // camera at (0, 0, -10) puts the world origin at z = 10.
    v[3] = glm::vec4(-(rt * cam.position), 1.0f);
    return v;
}

glm::mat4 ProjectionMatrix(const CameraView& cam, float aspect) {
    // The limits keep the tangent of the half angle above zero and finite.
    const float fov = glm::radians(std::clamp(cam.fovDeg, 0.01f, 179.0f));
    const float nearZ = std::max(cam.nearZ, 1e-4f);
    // Keeps far beyond near, because the projection divides by their difference: near 0.3 with far
    // 0.1 uses far 0.3003.
    const float farZ = std::max(cam.farZ, nearZ * 1.001f);
    // Camera space looks along +z; the left-handed projection flips z into GL's clip space, where
    // depth grows into the screen as well.
    return glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, nearZ, farZ);
}

glm::vec4 ViewportPixels(const CameraView& cam, int width, int height) {
    // A right-half viewport (0.5, 0, 0.5, 1) on 1280 x 720 gives (640, 0, 640, 720).
    return {cam.viewport.x * float(width), cam.viewport.y * float(height), cam.viewport.z * float(width),
            cam.viewport.w * float(height)};
}

glm::vec3 WorldToScreenPoint(const CameraView& cam, int width, int height, glm::vec3 world) {
    const glm::vec4 vp = ViewportPixels(cam, width, height);
    const glm::vec4 viewPos = ViewMatrix(cam) * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(cam, vp.w > 0 ? vp.z / vp.w : 1.0f) * viewPos;
    // Here w equals the depth in front of the camera, so a point in the camera's plane would
    // divide by zero. Points behind keep their negative w and land mirrored; callers must check
    // that the returned z is positive.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc{clip.x / w, clip.y / w};
    // Maps -1..1 onto the viewport: ndc x 0 in the right half of a 1280 wide target gives 640 +
    // 0.5 * 640 = 960. The z is measured along the view axis, not as straight-line distance.
    return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.z, vp.y + (ndc.y * 0.5f + 0.5f) * vp.w, viewPos.z};
}

Ray3 ScreenPointToRay(const CameraView& cam, int width, int height, glm::vec2 screen) {
    const glm::vec4 vp = ViewportPixels(cam, width, height);
    // Undoes the mapping in WorldToScreenPoint(): x 960 in that right-half viewport gives 320 /
    // 640 * 2 - 1 = 0. A viewport without area falls back to its centre.
    const glm::vec2 ndc{vp.z > 0 ? (screen.x - vp.x) / vp.z * 2.0f - 1.0f : 0.0f,
                        vp.w > 0 ? (screen.y - vp.y) / vp.w * 2.0f - 1.0f : 0.0f};
    const glm::mat4 inv =
        glm::inverse(ProjectionMatrix(cam, vp.w > 0 ? vp.z / vp.w : 1.0f) * ViewMatrix(cam));
    // In GL clip space -1 is the near plane and 1 the far plane, so these are the two ends of the
    // ray inside the view volume.
    glm::vec4 n = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 f = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w different from 1, so both points need this division before
    // they are world positions.
    n /= n.w;
    f /= f.w;
    Ray3 ray;
    // The origin lies on the near plane, so distances along the ray count from there and not from
    // the camera position.
    ray.origin = glm::vec3(n);
    ray.direction = glm::normalize(glm::vec3(f) - glm::vec3(n));
    return ray;
}

}  // namespace eng
