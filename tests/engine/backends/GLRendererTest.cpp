// Pixel tests of the GL renderer. They need a display (CI runs them under xvfb-run with Mesa's
// software rasterizer) and skip with a message when there is none.
#include "engine/backends/sdl_gl/GLRenderer.h"
#include "engine/backends/sdl_gl/Window.h"
#include "engine/render/Font.h"
#include "engine/runtime/Math.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace eng {
namespace {

constexpr int W = 320, H = 180;
constexpr uint32_t kWeaponLayer = 8;

struct Px {
    int r = 0, g = 0, b = 0;
    int Luma() const { return r + g + b; }
};

std::ostream& operator<<(std::ostream& os, const Px& p) { return os << "(" << p.r << "," << p.g << "," << p.b << ")"; }

struct Image {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    Px At(int x, int y) const {  // x from the left, y from the top
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    Px At(glm::vec2 p) const { return At(int(p.x), int(p.y)); }
};

std::shared_ptr<Material> Mat(Color c, bool unlit = false) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->unlit = unlit;
    return m;
}

glm::mat4 Trs(glm::vec3 pos, glm::quat rot = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1.0f)) {
    return glm::translate(glm::mat4(1.0f), pos) * glm::mat4_cast(rot) * glm::scale(glm::mat4(1.0f), scale);
}

/// Where a world point lands in the image, in pixels from the top-left.
glm::vec2 Screen(const CameraView& cam, glm::vec3 world) {
    const glm::vec3 s = WorldToScreenPoint(cam, W, H, world);
    return {s.x, float(H) - s.y};
}

/// The shared test scene: a red cube in the middle of a grey ground under a sky, lit by a sun that
/// shines from the upper left and from the camera's side; a weapon camera draws a green sphere
/// that lies below the ground; an overlay and UI on top.
struct Scene {
    FrameDesc frame;
    CameraView main, weapon;
    std::shared_ptr<Texture> uiTex, overlayTex;
    Rect uiRect{W - 60.0f, 10.0f, 50.0f, 30.0f};
    glm::vec3 spherePos{1.0f, -0.9f, -1.5f};
    glm::vec3 ghostPos{-2.0f, 2.2f, 4.0f};  // on the weapon layer, beyond the weapon camera's far plane

    Scene() {
        frame.width = W;
        frame.height = H;
        frame.quality = 1;
        frame.light.sunDirection = glm::normalize(glm::vec3(0.8f, -1.0f, 0.5f));
        main.position = {0, 1, -4};
        main.rotation = math::LookRotation(-main.position);
        main.fovDeg = 60;
        main.cullingMask = 1u << 0;
        weapon = main;
        weapon.depth = 1;
        weapon.clear = EClear::DepthOnly;
        weapon.cullingMask = 1u << kWeaponLayer;
        weapon.nearZ = 0.05f;
        weapon.farZ = 5.0f;
        frame.cameras = {weapon, main};  // out of order on purpose: depth decides

        frame.items.push_back({MakeCube(), Mat({0.9f, 0.1f, 0.1f}), Trs({0, 0, 0}, math::Euler(0, 45, 0)), 0, true});
        frame.items.push_back({MakePlane(), Mat({0.6f, 0.6f, 0.6f}), Trs({0, -0.5f, 0}, {1, 0, 0, 0}, {3, 1, 3}), 0, true});
        frame.items.push_back({MakeSphere(), Mat({0.1f, 0.9f, 0.1f}, true), Trs(spherePos, {1, 0, 0, 0}, glm::vec3(0.4f)),
                               kWeaponLayer, false});
        frame.items.push_back({MakeCube(), Mat({0.1f, 0.9f, 0.1f}, true), Trs(ghostPos), kWeaponLayer, false});

        uiTex = Texture::Create("ui", 2, 2, {1, 0, 1, 1});
        overlayTex = Texture::Create("overlay", 4, 4, {1, 1, 0, 1});
        // A bar to the right of the centre, turned 45 degrees about the screen centre.
        Draw2D bar = Draw2D::Image({W / 2.0f + 40, H / 2.0f - 3, 40, 6}, overlayTex);
        bar.transform = Affine2DRotateAround({W / 2.0f, H / 2.0f}, 45.0f);
        frame.overlay.push_back(bar);
        frame.overlay.push_back(Draw2D::Solid({10, 130, 60, 30}, {0, 0, 1, 1}));
        frame.ui.push_back(Draw2D::Solid({40, 140, 60, 30}, {1, 1, 1, 1}));
        frame.ui.push_back(Draw2D::Image(uiRect, uiTex));
    }
};

class GLRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = std::make_unique<Window>();
        Window::Options o;
        o.title = "GLRendererTest";
        o.width = W;
        o.height = H;
        o.hidden = true;
        if (!window->Create(o)) {
            skipReason = window->Error();
            noDisplay = window->ErrorKind() == Window::EError::NoDisplay;
            return;
        }
        renderer = std::make_unique<GLRenderer>();
        RendererOptions ro;
        ro.offscreen = true;
        if (!renderer->Init(ro)) skipReason = renderer->LastError();
    }
    static void TearDownTestSuite() {
        renderer.reset();
        window.reset();
    }
    void SetUp() override {
        if (noDisplay) GTEST_SKIP() << "GL pixel tests need a display (run under xvfb-run): " << skipReason;
        ASSERT_TRUE(skipReason.empty()) << skipReason;
    }

    Image Draw(const FrameDesc& f) {
        renderer->Render(f);
        Image img;
        EXPECT_TRUE(renderer->ReadPixels(img.rgba, img.w, img.h));
        EXPECT_EQ(img.w, f.width);
        EXPECT_EQ(img.h, f.height);
        EXPECT_TRUE(renderer->LastError().empty()) << renderer->LastError();
        return img;
    }

    static std::string TempPng(const std::string& name) { return ::testing::TempDir() + "glrenderer_" + name + ".png"; }

    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<GLRenderer> renderer;
    static inline std::string skipReason;
    static inline bool noDisplay = false;
};

bool IsRed(Px p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }

TEST_F(GLRendererTest, LitCubeSkyCamerasOverlayAndUi) {
    Scene s;
    const Image img = Draw(s.frame);
    // For a look at the picture: LONGSHOT_RENDER_CHECK=/tmp/render_check.png (also writes a 5x copy).
    if (const char* out = std::getenv("LONGSHOT_RENDER_CHECK")) {
        renderer->Capture(s.frame, 1, out);
        renderer->Capture(s.frame, 5, std::string(out) + ".x5.png");
    }

    // The cube sits in the middle; the face turned to the sun (left) is brighter than the other.
    const glm::quat yaw = math::Euler(0, 45, 0);
    const glm::vec2 left = Screen(s.main, yaw * glm::vec3(0, -0.1f, -0.5f));
    const glm::vec2 right = Screen(s.main, yaw * glm::vec3(0.5f, -0.1f, 0));
    EXPECT_LT(left.x, W / 2.0f);
    EXPECT_GT(right.x, W / 2.0f);
    const Px lp = img.At(left), rp = img.At(right);
    EXPECT_TRUE(IsRed(lp)) << lp;
    EXPECT_TRUE(IsRed(rp)) << rp;
    EXPECT_GT(lp.r, rp.r + 40) << "sunlit face " << lp << " shaded face " << rp;

    // Sky above: blue, deeper at the top than near the horizon.
    const float horizon = Screen(s.main, s.main.position + glm::vec3(0, 0, 900)).y;
    ASSERT_GT(horizon, 20.0f);
    const Px top = img.At(W / 2, 2), low = img.At(W / 2, int(horizon) - 4);
    EXPECT_GT(top.b, top.r + 60) << top;
    EXPECT_GT(top.b - top.r, low.b - low.r + 30) << "top " << top << " near horizon " << low;
    // The weapon-layer cube behind the weapon camera's far plane is drawn by neither camera.
    const Px ghost = img.At(Screen(s.main, s.ghostPos));
    EXPECT_GT(ghost.b, ghost.g) << "ghost pixel " << ghost;

    // The weapon camera drew its sphere over the ground that hides it from the main camera.
    const Px sphere = img.At(Screen(s.weapon, s.spherePos));
    EXPECT_GT(sphere.g, 200) << sphere;
    EXPECT_LT(sphere.r, 60) << sphere;

    // UI image in the top-right corner (y down), and nowhere below it.
    const Px ui = img.At(int(s.uiRect.x + 25), int(s.uiRect.y + 15));
    EXPECT_GT(ui.r, 240);
    EXPECT_LT(ui.g, 15);
    EXPECT_GT(ui.b, 240);
    const Px belowUi = img.At(int(s.uiRect.x + 25), int(s.uiRect.y + 45));
    EXPECT_GT(belowUi.g, 30) << belowUi;

    // The overlay bar, turned clockwise about the centre: inside only when rotated that way.
    const Px rotated = img.At(W / 2 + 42, H / 2 + 42), unrotated = img.At(W / 2 + 60, H / 2),
             otherWay = img.At(W / 2 + 42, H / 2 - 42);
    EXPECT_TRUE(rotated.r > 230 && rotated.g > 230 && rotated.b < 30) << rotated;
    EXPECT_FALSE(unrotated.r > 230 && unrotated.g > 230 && unrotated.b < 30) << unrotated;
    EXPECT_FALSE(otherWay.r > 230 && otherWay.g > 230 && otherWay.b < 30) << otherWay;

    // The retained UI covers the overlay.
    const Px uiOver = img.At(50, 150), overlayOnly = img.At(20, 135);
    EXPECT_GT(uiOver.Luma(), 750) << uiOver;
    EXPECT_TRUE(overlayOnly.b > 240 && overlayOnly.r < 15) << overlayOnly;
}

TEST_F(GLRendererTest, SunShadowFallsAwayFromTheSunOnlyWithShadowQuality) {
    Scene s;
    s.frame.overlay.clear();
    s.frame.ui.clear();
    // With the sun travelling to +x and +z the cube's shadow lies on its right; mirror points on
    // the left are sunlit ground at the same distance.
    const glm::vec2 shadowed = Screen(s.main, {1.2f, -0.5f, 0.3f});
    const glm::vec2 lit = Screen(s.main, {-1.2f, -0.5f, 0.3f});
    for (int quality : {0, 1, 2}) {
        s.frame.quality = quality;
        const Image img = Draw(s.frame);
        const Px sp = img.At(shadowed), lp = img.At(lit);
        if (quality == 0) {
            EXPECT_NEAR(sp.Luma(), lp.Luma(), 20) << "no shadows on quality 0: " << sp << " vs " << lp;
        } else {
            EXPECT_LT(sp.Luma(), lp.Luma() * 0.75) << "quality " << quality << ": " << sp << " vs " << lp;
        }
    }
}

// Quality 1 draws hard edges; quality 0 renders smaller and scales up, quality 2 uses MSAA; both
// leave blended pixels along a slanted edge.
TEST_F(GLRendererTest, QualityLevelsChangeResolutionAndSmoothing) {
    FrameDesc f;
    f.width = W;
    f.height = H;
    CameraView cam;
    cam.clear = EClear::Color;
    cam.clearColor = Color::Black();
    f.cameras = {cam};
    f.items.push_back({MakeQuad(), Mat(Color::White(), true), Trs({0, 0, 3}, glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1))), 0, true});
    struct Case {
        int quality;
        glm::ivec2 sceneSize;
        bool smoothed;
    };
    for (const Case& c : {Case{0, {240, 135}, true}, Case{1, {W, H}, false}, Case{2, {W, H}, true}}) {
        f.quality = c.quality;
        const Image img = Draw(f);
        EXPECT_EQ(renderer->SceneSize(), c.sceneSize) << "quality " << c.quality;
        int blended = 0, white = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int v = img.At(x, y).g;
                blended += v > 20 && v < 235;
                white += v >= 235;
            }
        EXPECT_GT(white, 1000) << "quality " << c.quality;
        if (c.smoothed) {
            EXPECT_GT(blended, 100) << "quality " << c.quality;
        } else {
            EXPECT_EQ(blended, 0) << "quality " << c.quality;
        }
    }
    EXPECT_GE(renderer->MsaaSamples(), 2);
}

TEST_F(GLRendererTest, CaptureWritesScaledPngsAndTilesMatchOneLargeImage) {
    Scene s;
    int pw = 0, ph = 0, n = 0;
    const std::string one = TempPng("x1"), five = TempPng("x5"), tiled = TempPng("x5_tiled");
    ASSERT_TRUE(renderer->Capture(s.frame, 1, one)) << renderer->LastError();
    ASSERT_TRUE(stbi_info(one.c_str(), &pw, &ph, &n));
    EXPECT_EQ(pw, W);
    EXPECT_EQ(ph, H);

    renderer->SetMaxTileSize(0);
    ASSERT_TRUE(renderer->Capture(s.frame, 5, five)) << renderer->LastError();
    renderer->SetMaxTileSize(512);
    ASSERT_TRUE(renderer->Capture(s.frame, 5, tiled)) << renderer->LastError();
    EXPECT_EQ(renderer->LastCaptureTiles(), 4 * 2);
    renderer->SetMaxTileSize(0);

    int w5 = 0, h5 = 0, wt = 0, ht = 0;
    unsigned char* a = stbi_load(five.c_str(), &w5, &h5, &n, 4);
    unsigned char* b = stbi_load(tiled.c_str(), &wt, &ht, &n, 4);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(w5, 5 * W);
    EXPECT_EQ(h5, 5 * H);
    ASSERT_EQ(wt, w5);
    ASSERT_EQ(ht, h5);
    // Tiles rendered with their part of the projection give the same picture.
    size_t off = 0;
    double sum = 0;
    const size_t count = size_t(w5) * size_t(h5) * 4;
    for (size_t i = 0; i < count; ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        sum += d;
        off += d > 24;
    }
    EXPECT_LT(sum / double(count), 0.5);
    EXPECT_LT(double(off) / double(count), 0.002);

    // Scaled 2D: the UI image sits at 5x its screen position; the cube is still in the middle.
    Image big{std::vector<uint8_t>(a, a + count), w5, h5};
    const Px ui = big.At(int((s.uiRect.x + 25) * 5), int((s.uiRect.y + 15) * 5));
    EXPECT_TRUE(ui.r > 240 && ui.g < 15 && ui.b > 240) << ui;
    const glm::quat yaw = math::Euler(0, 45, 0);
    EXPECT_TRUE(IsRed(big.At(Screen(s.main, yaw * glm::vec3(0, -0.1f, -0.5f)) * 5.0f)));
    stbi_image_free(a);
    stbi_image_free(b);

    // The on-screen frame is untouched by captures.
    const Image after = Draw(s.frame);
    EXPECT_EQ(after.w, W);
    EXPECT_FALSE(renderer->Capture(s.frame, 0, one));
    for (const std::string& p : {one, five, tiled}) std::filesystem::remove(p);
}

TEST_F(GLRendererTest, ChangedTexturesMeshesAndSharedMaterialsShowNextFrame) {
    FrameDesc f;
    f.width = W;
    f.height = H;
    f.quality = 1;
    CameraView cam;
    cam.clear = EClear::Color;
    cam.clearColor = Color::Black();
    f.cameras = {cam};
    auto tex = Texture::Create("swatch", 2, 2, {1, 0, 0, 1});
    auto shared = Mat(Color::White(), true);
    shared->mainTexture = tex;
    auto mesh = MakeQuad();
    // Two quads share one material; the left one uses a mesh we edit.
    f.items.push_back({mesh, shared, Trs({-1, 0, 4}), 0, true});
    f.items.push_back({MakeQuad(), shared, Trs({1, 0, 4}), 0, true});
    f.ui.push_back(Draw2D::Image({10, 10, 20, 20}, tex));
    const glm::vec2 leftQuad = Screen(cam, {-1, 0, 4}), rightQuad = Screen(cam, {1, 0, 4}), shifted = Screen(cam, {-1, 0.8f, 4});

    Image img = Draw(f);
    EXPECT_GT(img.At(leftQuad).r, 240);
    EXPECT_GT(img.At(rightQuad).r, 240);
    EXPECT_GT(img.At(20, 20).r, 240);
    EXPECT_LT(img.At(shifted).Luma(), 10);

    tex->Fill({0, 0, 1, 1});  // bumps the version
    for (glm::vec3& p : mesh->positions) p.y += 0.8f;
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    img = Draw(f);
    EXPECT_GT(img.At(rightQuad).b, 240) << img.At(rightQuad);
    EXPECT_GT(img.At(20, 20).b, 240) << img.At(20, 20);
    EXPECT_GT(img.At(shifted).b, 240) << "edited mesh was not re-uploaded";
    EXPECT_LT(img.At(leftQuad).Luma(), 10) << "the edited quad still shows where it was";

    // A new texture set on the shared material shows on every item that uses it.
    shared->mainTexture = Texture::Create("camo", 2, 2, {0, 1, 0, 1});
    img = Draw(f);
    EXPECT_GT(img.At(rightQuad).g, 240);
    EXPECT_GT(img.At(shifted).g, 240);
}

TEST_F(GLRendererTest, TextIsDrawnWhereTheLayoutPutsIt) {
    const Font* font = GetFont(0);
    ASSERT_NE(font, nullptr);
    FrameDesc f;
    f.width = W;
    f.height = H;
    CameraView cam;
    cam.clear = EClear::Color;
    cam.clearColor = Color::Black();
    f.cameras = {cam};
    const Rect r{20, 40, 280, 60};
    for (ETextAnchor anchor : {ETextAnchor::UpperLeft, ETextAnchor::MiddleCenter, ETextAnchor::LowerRight}) {
        f.ui = {Draw2D::Label(r, "HEADSHOT 100", 24, Color::White(), anchor)};
        const Image img = Draw(f);
        const TextLayout layout = font->Layout("HEADSHOT 100", 24, r, anchor, true);
        glm::vec2 qmin{1e9f}, qmax{-1e9f};
        for (const GlyphQuad& q : layout.quads) {
            qmin = glm::min(qmin, q.p0);
            qmax = glm::max(qmax, q.p1);
        }
        glm::ivec2 pmin{W, H}, pmax{-1, -1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (img.At(x, y).g > 128) {
                    pmin = glm::min(pmin, glm::ivec2(x, y));
                    pmax = glm::max(pmax, glm::ivec2(x, y));
                }
        ASSERT_GE(pmax.x, 0) << "no text drawn for anchor " << int(anchor);
        EXPECT_NEAR(pmin.x, qmin.x, 2.5) << int(anchor);
        EXPECT_NEAR(pmax.x + 1, qmax.x, 2.5) << int(anchor);
        EXPECT_NEAR(pmin.y, qmin.y, 2.5) << int(anchor);
        EXPECT_NEAR(pmax.y + 1, qmax.y, 2.5) << int(anchor);
    }
}

TEST_F(GLRendererTest, LinesBillboardsAndCulling) {
    FrameDesc f;
    f.width = W;
    f.height = H;
    CameraView cam;
    cam.clear = EClear::Color;
    cam.clearColor = Color::Black();
    f.cameras = {cam};
    f.lines.push_back({{-10, -1, 10}, {10, -1, 10}, {1, 0, 0, 1}, 3.0f, 0});
    f.billboards.push_back({{2, 1, 8}, 1.0f, 0.0f, {0, 1, 0, 1}, nullptr, true, 0});
    f.items.push_back({MakeCube(), Mat(Color::White()), Trs({0, 0, -5}), 0, true});  // behind the camera
    const Image img = Draw(f);
    const glm::vec2 onLine = Screen(cam, {0, -1, 10}), bb = Screen(cam, {2, 1, 8});
    EXPECT_GT(img.At(onLine).r, 200) << img.At(onLine);
    EXPECT_LT(img.At(onLine.x, onLine.y + 4).r, 30);
    EXPECT_LT(img.At(onLine.x, onLine.y - 4).r, 30);
    EXPECT_GT(img.At(bb).g, 200) << img.At(bb);
    EXPECT_LT(img.At(bb.x + 20, bb.y).g, 20);
    EXPECT_EQ(renderer->Stats().itemsCulled, 1);
    EXPECT_EQ(renderer->Stats().itemsDrawn, 0);
}

TEST_F(GLRendererTest, FogFadesFarSurfacesToTheFogColour) {
    FrameDesc f;
    f.width = W;
    f.height = H;
    f.light.fog = true;
    f.light.fogColor = {1, 0.5f, 0, 1};
    f.light.fogStart = 10;
    f.light.fogEnd = 100;
    CameraView cam;
    cam.clear = EClear::Color;
    cam.clearColor = Color::Black();
    f.cameras = {cam};
    f.items.push_back({MakeCube(), Mat({0, 0, 1}, true), Trs({-0.6f, 0, 5}, {1, 0, 0, 0}, glm::vec3(1.0f)), 0, true});
    f.items.push_back({MakeCube(), Mat({0, 0, 1}, true), Trs({30, 0, 300}, {1, 0, 0, 0}, glm::vec3(40.0f)), 0, true});
    const Image img = Draw(f);
    const Px nearPx = img.At(Screen(cam, {-0.6f, 0, 4.5f})), farPx = img.At(Screen(cam, {30, 0, 280}));
    EXPECT_TRUE(nearPx.b > 240 && nearPx.r < 15) << nearPx;
    EXPECT_TRUE(farPx.r > 240 && farPx.b < 15) << farPx;
}

// The same renderer on an OpenGL ES 3.0 context, the subset phones and browsers offer: the shaders
// must compile as GLSL ES 3.00 and draw the same picture.
TEST(GLRendererGLES, DrawsTheSceneOnAnES3Context) {
    Window window;
    Window::Options o;
    o.title = "GLRendererGLES";
    o.width = W;
    o.height = H;
    o.hidden = true;
    o.gles = true;
    if (!window.Create(o)) {
        if (window.ErrorKind() == Window::EError::NoDisplay) GTEST_SKIP() << window.Error();
        FAIL() << window.Error();
    }
    ASSERT_TRUE(window.IsGLES());
    GLRenderer renderer;
    RendererOptions ro;
    ro.offscreen = true;
    ASSERT_TRUE(renderer.Init(ro)) << renderer.LastError();
    Scene s;
    s.frame.quality = 2;
    s.frame.ui.push_back(Draw2D::Label({10, 60, 200, 40}, "ES", 24, Color::White()));
    renderer.Render(s.frame);
    Image img;
    ASSERT_TRUE(renderer.ReadPixels(img.rgba, img.w, img.h));
    EXPECT_TRUE(renderer.LastError().empty()) << renderer.LastError();
    const glm::quat yaw = math::Euler(0, 45, 0);
    EXPECT_TRUE(IsRed(img.At(Screen(s.main, yaw * glm::vec3(0, -0.1f, -0.5f)))));
    const Px top = img.At(W / 2, 2);
    EXPECT_GT(top.b, top.r + 60) << top;
    EXPECT_GT(img.At(Screen(s.weapon, s.spherePos)).g, 200);
    const glm::vec2 shadowed = Screen(s.main, {1.2f, -0.5f, 0.3f}), lit = Screen(s.main, {-1.2f, -0.5f, 0.3f});
    EXPECT_LT(img.At(shadowed).Luma(), img.At(lit).Luma() * 0.75);
    renderer.Shutdown();
}

}  // namespace
}  // namespace eng
