#pragma once
// What the renderer draws, as plain data: textures, materials, meshes and the description of one
// frame (cameras, mesh items, lines, billboards, the overlay and the retained UI as 2D commands).
// The scene side fills a FrameDesc each frame; a backend (GL, null) draws it. No GL in here.
//
// World space is left-handed: +x right, +y up, +z forward. Triangles are wound clockwise as seen
// from their front side. Screen space for 2D commands is in pixels, origin top-left, y down.
#include "engine/runtime/Math.h"  // Color, Rect

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

/// Colour with every channel clamped to [0, 1] (what a draw actually uses).
Color Clamp01(const Color& c);
inline glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// ---------------------------------------------------------------------------------------------
// Textures

/// An RGBA8 image kept on the CPU. The backend uploads it on first use and again whenever
/// `version` changes, so code that edits `pixels` must call MarkChanged().
///
/// A texture loaded from a PNG knows its size at once but is decoded only when its pixels are
/// first needed (Valid(), GetPixel, SetPixel, Fill, EnsurePixels): a renderer that draws it, or a
/// capture. Headless runs, which draw nothing, never decode it.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, rows from top to bottom; empty until decoded for a texture
    /// loaded from a file (call EnsurePixels() before reading it directly).
    mutable std::vector<uint8_t> pixels;
    uint32_t version = 1;
    /// The PNG still to decode (empty once decoded, or for a texture made in memory).
    mutable std::string pendingFile;

    /// Backend bookkeeping; only the backend that uploaded the texture reads these.
    mutable uint32_t gpuId = 0;
    mutable uint32_t gpuVersion = 0;
    mutable uint32_t gpuOwner = 0;

    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           Color fill = Color::White());
    /// Decodes a pending file now; false when the pixels are not there afterwards (the reason
    /// is logged once).
    bool EnsurePixels() const;
    bool Valid() const {
        return width > 0 && height > 0 && EnsurePixels() && pixels.size() == size_t(width) * size_t(height) * 4;
    }
    void MarkChanged() { ++version; }
    void Fill(Color c);
    void SetPixel(int x, int y, Color c);  ///< x from the left, y from the top; out of range is ignored
    Color GetPixel(int x, int y) const;
};

/// Loads a PNG (any channel count, expanded to RGBA8). Returns null and sets `error` when the
/// file is missing or not a PNG. The size is read now, the pixels are decoded on first use.
std::shared_ptr<Texture> LoadTexturePng(const std::string& path, std::string* error = nullptr);
/// Writes RGBA8 pixels (rows top to bottom) as a PNG.
bool SavePng(const std::string& path, const uint8_t* rgba, int width, int height,
             std::string* error = nullptr);

// ---------------------------------------------------------------------------------------------
// Materials

/// Surface description. Materials are shared objects kept for the whole run: every item that
/// points at one sees a change of its colour or texture at once.
struct Material {
    std::string name;
    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;  ///< null: plain colour
    glm::vec2 tiling{1.0f, 1.0f};
    glm::vec2 offset{0.0f, 0.0f};
    bool unlit = false;        ///< colour * texture, no light (fog still applies)
    bool transparent = false;  ///< alpha blended, drawn after opaque items, back to front
};

// ---------------------------------------------------------------------------------------------
// Meshes

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
};

/// Indexed triangle list. Normals and uvs are per vertex (same count as positions); uv (0, 0) is
/// the bottom-left of the image. Call MarkChanged() after editing so the backend re-uploads.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;  ///< three per triangle, clockwise seen from the front
    Bounds bounds;
    uint32_t version = 1;

    mutable uint32_t gpuId = 0;
    mutable uint32_t gpuVersion = 0;
    mutable uint32_t gpuOwner = 0;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted), for meshes built by hand.
    void RecalculateNormals();
    void MarkChanged() { ++version; }
};

// Primitives in engine units, centred on the origin.
std::shared_ptr<Mesh> MakeCube();                                  ///< 1 x 1 x 1
std::shared_ptr<Mesh> MakeSphere(int segments = 24, int rings = 16);  ///< diameter 1
/// Total height `height` (including the caps), diameter 2 * radius, along y.
std::shared_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                  int capRings = 8);
std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);  ///< along y, capped
std::shared_ptr<Mesh> MakePlane(int subdivisions = 10);  ///< 10 x 10 in xz, facing +y
std::shared_ptr<Mesh> MakeQuad();                        ///< 1 x 1 in xy, facing -z (towards a camera looking along +z)

// ---------------------------------------------------------------------------------------------
// The frame

struct DrawItem {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  ///< null: white, lit
    glm::mat4 model{1.0f};
    uint32_t layer = 0;  ///< 0..31; drawn by the cameras whose culling mask has this bit
    bool castShadows = true;
};

enum class EClear { Sky, Color, DepthOnly, Nothing };

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< looks along rotation * +z, up is rotation * +y
    float fovDeg = 60.0f;                        ///< vertical field of view
    float nearZ = 0.3f;
    float farZ = 1000.0f;
    EClear clear = EClear::Sky;
    Color clearColor{0.19f, 0.3f, 0.47f, 1.0f};
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  ///< normalized x, y, w, h; origin bottom-left
    uint32_t cullingMask = 0xFFFFFFFFu;
    float depth = 0.0f;  ///< cameras draw in ascending depth
};

struct LightSetup {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));  ///< the way sunlight travels
    Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float sunIntensity = 1.0f;
    Color ambient{0.42f, 0.45f, 0.5f, 1.0f};  ///< ambient light from above
    bool fog = false;
    Color fogColor{0.72f, 0.78f, 0.85f, 1.0f};
    float fogStart = 60.0f;  ///< m from the camera
    float fogEnd = 600.0f;
    Color skyTop{0.22f, 0.42f, 0.78f, 1.0f};
    Color skyHorizon{0.68f, 0.79f, 0.9f, 1.0f};
    Color groundColor{0.36f, 0.34f, 0.31f, 1.0f};  ///< sky below the horizon and ambient from below
};

/// A segment drawn `width` pixels wide (at 1x capture scale), facing the camera.
struct Line3D {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    Color color = Color::White();
    float width = 1.0f;
    uint32_t layer = 0;
};

/// A camera-facing square `size` m wide (particles, muzzle flash, blood, smoke).
struct Billboard {
    glm::vec3 pos{0.0f};
    float size = 1.0f;
    float rotation = 0.0f;  ///< degrees about the view axis
    Color color = Color::White();
    std::shared_ptr<Texture> tex;  ///< null: a soft round spot
    bool additive = false;
    uint32_t layer = 0;
};

enum class EDraw2DKind { Texture, SolidRect, Text };
enum class EFillMethod { None, Horizontal, Vertical, Radial360 };
/// Where a fill starts. Horizontal fills use Left/Right (anything else is Left), vertical fills
/// Bottom/Top (anything else is Bottom); radial fills start at any of the four.
enum class EFillOrigin { Bottom, Right, Top, Left };
enum class ETextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// 2D affine transform in screen pixels: p' = m * vec3(p, 1).
using Affine2D = glm::mat3x2;

Affine2D Affine2DIdentity();
Affine2D Affine2DTranslate(glm::vec2 t);
/// Rotation by `degrees` about `pivot`. Screen y points down, so a positive angle turns clockwise
/// on screen.
Affine2D Affine2DRotateAround(glm::vec2 pivot, float degrees);
Affine2D Affine2DScaleAround(glm::vec2 pivot, glm::vec2 scale);
/// The transform that applies `second` after `first`.
Affine2D Affine2DThen(const Affine2D& first, const Affine2D& second);
Affine2D Affine2DInverse(const Affine2D& m);
glm::vec2 Affine2DApply(const Affine2D& m, glm::vec2 p);

/// One overlay or UI draw.
struct Draw2D {
    EDraw2DKind kind = EDraw2DKind::Texture;
    Rect rect;                  ///< screen pixels, origin top-left, y down
    Rect uv{0, 0, 1, 1};        ///< part of the texture, normalized, origin top-left of the image
    Color color = Color::White();  ///< tint; channels above 1 are clamped when drawn
    std::shared_ptr<Texture> texture;  ///< null: solid colour
    Affine2D transform{1.0f};   ///< applied to the rect corners (and text quads)
    EFillMethod fill = EFillMethod::None;
    EFillOrigin fillOrigin = EFillOrigin::Bottom;
    bool fillClockwise = true;
    float fillAmount = 1.0f;    ///< clamped to [0, 1] when drawn
    std::string text;           ///< UTF-8
    float fontSize = 14.0f;     ///< pixels per em
    ETextAnchor alignment = ETextAnchor::UpperLeft;
    bool wrap = true;           ///< wrap lines at the rect's width
    int font = 0;               ///< 0 regular, 1 bold

    static Draw2D Image(Rect rect, std::shared_ptr<Texture> texture, Color tint = Color::White());
    static Draw2D Solid(Rect rect, Color color);
    static Draw2D Label(Rect rect, std::string text, float fontSize, Color color,
                        ETextAnchor alignment = ETextAnchor::UpperLeft, bool wrap = true);
};

struct FrameDesc {
    int width = 0;   ///< output size in pixels
    int height = 0;
    LightSetup light;
    std::vector<CameraView> cameras;  ///< drawn in ascending depth (stable for equal depths)
    std::vector<DrawItem> items;
    std::vector<Line3D> lines;
    std::vector<Billboard> billboards;
    std::vector<Draw2D> overlay;  ///< drawn after the cameras
    std::vector<Draw2D> ui;       ///< drawn after the overlay, on top of everything
    int quality = 1;  ///< 0 low (0.75 resolution, no shadows), 1 medium (shadows), 2 high (shadows, MSAA)
};

// ---------------------------------------------------------------------------------------------
// Camera math (what every backend and the scene side agree on)

/// World to camera space: the camera looks along +z, +x is right, +y is up (left-handed).
glm::mat4 ViewMatrix(const CameraView& cam);
/// Camera space to clip space in the GL convention (depth -1..1); `aspect` = viewport w / h.
glm::mat4 ProjectionMatrix(const CameraView& cam, float aspect);
/// The camera's viewport in pixels of a `width` x `height` target: x, y (bottom-left), w, h.
glm::vec4 ViewportPixels(const CameraView& cam, int width, int height);
/// Screen position in pixels (origin bottom-left) and, in z, the distance in front of the camera.
glm::vec3 WorldToScreenPoint(const CameraView& cam, int width, int height, glm::vec3 world);

struct Ray3 {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};
/// Ray from the near plane through a screen point in pixels (origin bottom-left).
Ray3 ScreenPointToRay(const CameraView& cam, int width, int height, glm::vec2 screen);

// ---------------------------------------------------------------------------------------------
// Backends

struct RendererOptions {
    /// Draw into an own framebuffer only and never touch the window's (tests, headless capture).
    bool offscreen = false;
};

/// What the last Render drew.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  ///< every draw call, shadow and 2D passes included
    int triangles = 0;
    int itemsDrawn = 0;   ///< mesh items drawn by cameras (after culling), summed over cameras
    int itemsCulled = 0;  ///< mesh items in a camera's mask but outside its view
};

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual const char* Name() const = 0;
    /// Prepares the backend (the GL backend needs a current context). False: see LastError().
    virtual bool Init(const RendererOptions& options = {}) = 0;
    virtual void Shutdown() {}
    virtual void Render(const FrameDesc& frame) = 0;
    /// False for a renderer that draws nothing (headless): frames are then built only when a
    /// capture needs one.
    virtual bool DrawsFrames() const { return true; }
    /// The last rendered frame as RGBA8, rows from top to bottom. False when there are no pixels.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    /// Renders `frame` at `scale` times its size and writes it as a PNG; the on-screen frame is
    /// not changed.
    virtual bool Capture(const FrameDesc& frame, int scale, const std::string& pngPath) = 0;
    virtual const RenderStats& Stats() const = 0;
    virtual const std::string& LastError() const = 0;
};

}  // namespace eng
