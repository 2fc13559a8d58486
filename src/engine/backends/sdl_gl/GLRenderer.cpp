/*
 * Turns a frame description into an image through OpenGL, shown in the window, kept for read-back,
 * or written tile by tile to a PNG. Each frame is first reduced to world boxes and normal
 * matrices. Then each camera in turn draws its shadow cascades, clears, and draws opaque items,
 * transparent items, billboards and lines into a scene target. That target is resolved or
 * stretched into the output if the two differ, and the 2D lists go on top at full resolution. GL
 * copies of meshes and textures are uploaded on first use and found again through slot numbers
 * stored on the assets. Init must succeed before anything is drawn, and GL work needs the context
 * to be current.
 */
#include "engine/backends/sdl_gl/GLRenderer.h"

#include "engine/backends/sdl_gl/GLShaders.h"
#include "engine/render/Geometry2D.h"

#include "engine/backends/sdl_gl/GLApi.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

namespace eng {
namespace {

// Scale per axis at quality 0 or below: a 1920x1080 frame draws its scene at 1440x810, about 56%
// of the pixels. The 2D pass still runs at full size.
constexpr float kLowQualityScale = 0.75f;
// Upper limit for a capture tile's side even where the driver allows more. A 4096x4096 RGBA tile
// already takes 64 MiB to read back.
constexpr int kCaptureTileBudget = 4096;
constexpr uint64_t kEvictAfterFrames = 600;  // unused meshes and textures are freed after this
// The cascade ends and normal offsets are each uploaded as a single vec4, so a larger count would
// not fit that upload.
constexpr int kMaxCascades = 4;
// Texels per cascade side. The atlas is therefore 2048x1024 with two cascades and 2048x2048 with
// four.
constexpr int kCascadeSize = 1024;

// The first serial is 1. Each Impl takes its own, so a slot number that one renderer left on a
// mesh or texture is not taken for a slot of another.
uint32_t NextRendererSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

struct Program {
    GLuint id = 0;
    // Gives -1 for a uniform the linker removed or does not know. The glUniform calls ignore
    // location -1, so callers need no check.
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

/// Colour and depth renderbuffers behind one framebuffer object.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    // What the storage was made for. EnsureTarget compares these to decide whether the target can
    // be kept.
    int w = 0, h = 0, samples = 0;
};

// One slot of the mesh cache. `owner` is only compared as an address and never followed, so the
// mesh may be gone while its slot still exists. A null owner marks a free slot.
struct GpuMesh {
    const Mesh* owner = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Counts the indices that were uploaded, which can be fewer than the mesh has because
    // UploadMesh drops bad triangles.
    GLsizei indexCount = 0;
    uint64_t lastUsed = 0;
};

// One slot of the texture cache, with the same owner rule as GpuMesh.
struct GpuTexture {
    const Texture* owner = nullptr;
    GLuint id = 0;
    uint64_t lastUsed = 0;
};

// The position has four components because two kinds of point share this stream: billboard corners
// in world space with w = 1, and line corners already in clip space with their own w.
struct ColorVertex {
    glm::vec4 pos;
    glm::vec2 uv;
    glm::vec4 color;
};

/// One frame item with what every pass needs computed once.
struct Prepared {
    // Points into the frame's item list, so it is good only while that FrameDesc is alive and
    // unchanged, which means within one Render or Capture call.
    const DrawItem* item = nullptr;
    glm::vec3 worldMin{0.0f}, worldMax{0.0f};
    glm::mat3 normalMat{1.0f};
};

/// A piece of the whole image: `full` is the image size, x/y its top-left corner in it.
struct Tile {
    // Rows count downwards from the top here, while GL counts from the bottom. SetupCamera and the
    // read-back code do the flipping.
    int fullW = 0, fullH = 0;
    int x = 0, y = 0, w = 0, h = 0;
    float pixelScale = 1.0f;  // image pixels per screen pixel (capture scale)
};

using Planes = std::array<glm::vec4, 6>;

// Returns six planes (a, b, c, d) with ax + by + cz + d >= 0 on the inside. With the identity
// matrix the first is (1, 0, 0, 1), which says x >= -1. They are not normalized, so only the sign
// of the result means something, not the distance.
Planes FrustumPlanes(const glm::mat4& m) {
    // Rows of the matrix combined (clip-space -w <= x, y, z <= w).
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

// For each plane, tests only the corner that lies furthest along the plane's normal. If even that
// one is behind, the whole box is. The test errs on the side of drawing: a box near an edge of the
// frustum can pass all six planes and still be invisible.
bool BoxOutside(const Planes& planes, glm::vec3 mn, glm::vec3 mx) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 v{p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z};
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return true;
    }
    return false;
}

// Clamps to [0, 1] before any intensity is applied, so brightness above 1 can come only from a
// factor multiplied in afterwards.
glm::vec3 Rgb(const Color& c) {
    const Color k = Clamp01(c);
    return {k.r, k.g, k.b};
}

// The range check comes first because shifting a 32-bit value by 32 or more is undefined. Layers
// from 32 up match no mask.
bool InMask(uint32_t mask, uint32_t layer) { return layer < 32 && ((mask >> layer) & 1u); }

}  // namespace

struct GLRenderer::Impl {
    // Set as the last step of Init and cleared by Shutdown. Render, ReadPixels and Capture do
    // nothing useful without it.
    bool ready = false;
    bool offscreen = false;
    bool gles = false;
    // Stays the same over Shutdown and a second Init. Slot numbers left on assets from before are
    // then rejected by the size and owner checks in Use.
    uint32_t serial = NextRendererSerial();
    // Advances once per tile drawn, not once per Render, so a capture of six tiles moves it on by
    // six. Eviction ages are measured with it.
    uint64_t frameNo = 0;
    std::string error;
    RenderStats stats;
    // Limit set by the caller, 0 for none. Capture combines it with glMaxTile.
    int maxTile = 0;
    int msaa = 0;
    int glMaxTile = 4096;
    int lastCaptureTiles = 0;
    // Scene buffer size of the tile drawn last, captures included.
    glm::ivec2 sceneSize{0};

    Program lit, depth, sky, color, ui;
    // Init fills this by position from one braced list. All members are GLint, so the two orders
    // must be changed together; a mismatch would still compile.
    struct {
        GLint viewProj, model, normalMat, uv, tex, shadowMap, color, unlit, cascades, shadowMat, cascadeRect,
            cascadeEnd, normalOffset, shadowTexel, camFwd, toSun, sunColor, ambSky, ambGround, camPos, fog, fogColor;
    } L{};
    struct {
        GLint viewProj, model;
    } D{};
    struct {
        GLint invViewProj, top, horizon, ground, toSun, sunColor;
    } S{};
    GLint colorMatrix = -1, colorTex = -1, uiScreen = -1, uiTex = -1;

    // A core profile refuses to draw without a vertex array bound, even when no attributes are
    // read, as for the sky.
    GLuint emptyVao = 0;
    GLuint colorVao = 0, colorVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint samplerRepeat = 0, samplerClamp = 0;
    // `white` stands in for a missing or invalid texture, `spot` for a billboard without one. Both
    // go through the texture cache like any other.
    std::shared_ptr<Texture> white, spot;

    // Shadow atlas: cascades side by side (2 x 1 for two, 2 x 2 for four), each kCascadeSize square.
    GLuint shadowFbo = 0, shadowTex = 0;
    // Size of the existing atlas. It is 1x1 until a frame with shadows asks for more.
    int shadowW = 0, shadowH = 0;

    // `output` holds the finished frame, single-sampled and at frame size. `scene` is made only
    // when the 3D part needs multisampling or another resolution.
    Target output, scene;
    // Size of the last frame that was drawn completely; 0 until there is one, which makes
    // ReadPixels refuse.
    int outW = 0, outH = 0;

    // Slot numbers are one-based: gpuId 3 means meshes[2], and 0 means no slot. The free lists
    // hold the same one-based numbers, and the texture lists follow the same scheme.
    std::vector<GpuMesh> meshes;
    std::vector<uint32_t> freeMeshes;
    std::vector<GpuTexture> textures;
    std::vector<uint32_t> freeTextures;

    // Per-frame scratch.
    std::vector<Prepared> prepared;
    // Indices into `prepared`, rebuilt for each camera.
    std::vector<uint32_t> order;
    std::vector<ColorVertex> colorVerts;
    std::vector<Vertex2D> uiVerts;

    // -----------------------------------------------------------------------------------------
    // Set-up

    bool Fail(const std::string& text) {
        // Returns false so that a caller can record the reason and leave in one statement.
        error = text;
        return false;
    }

    // Returns 0 on failure with the reason in `log`. The shader bodies must not carry a #version
    // line, as it has to come first and is supplied here to suit the context. The ES header also
    // sets precisions, since ES has no default for floats in fragment shaders or for shadow
    // samplers.
    GLuint Compile(GLenum type, const char* body, std::string& log) {
        const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                                        : "#version 330 core\n";
        const std::string src = header + body;
        const char* p = src.c_str();
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
            log = buf;
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    // The fragment shader is tried only once the vertex shader has compiled, so the log belongs to
    // the stage named in the failure. When linking fails, prog.id stays set and the Shutdown in
    // Init deletes it.
    bool Link(Program& prog, const char* name, const char* vs, const char* fs) {
        std::string log;
        const GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
        const GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
        if (!v || !f) {
            if (v) glDeleteShader(v);
            return Fail(std::string("shader '") + name + "' does not compile: " + log);
        }
        prog.id = glCreateProgram();
        glAttachShader(prog.id, v);
        glAttachShader(prog.id, f);
        glLinkProgram(prog.id);
        // Deleting an attached shader only marks it. GL frees it together with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            glGetProgramInfoLog(prog.id, sizeof buf - 1, nullptr, buf);
            return Fail(std::string("shader '") + name + "' does not link: " + buf);
        }
        return true;
    }

    // May be called again at any time, since it first releases whatever an earlier call made. On
    // failure the renderer is left shut down, with the reason in `error`.
    bool Init(const RendererOptions& options) {
        Shutdown();
        error.clear();
        offscreen = options.offscreen;
        if (!HasContext()) return Fail("no current OpenGL context");
        gles = gl::IsES();
        const int version = gl::Version();
        // Versions are major * 10 + minor, so a desktop context reporting 32 fails here and is
        // named as 3.2 in the message.
        if (gles ? version < 30 : version < 33)
            return Fail("OpenGL " + std::string(gles ? "ES 3.0" : "3.3") + " needed, the context has " +
                        std::to_string(version / 10) + "." + std::to_string(version % 10));

        if (!Link(lit, "lit", glsl::kLitVS, glsl::kLitFS) || !Link(depth, "depth", glsl::kDepthVS, glsl::kDepthFS) ||
            !Link(sky, "sky", glsl::kSkyVS, glsl::kSkyFS) || !Link(color, "color", glsl::kColorVS, glsl::kColorFS) ||
            !Link(ui, "2d", glsl::k2DVS, glsl::k2DFS)) {
            // Releases the programs that did link. Shutdown leaves `error` alone, so the message
            // from Link survives.
            Shutdown();
            return false;
        }
        L = {lit.Loc("uViewProj"),    lit.Loc("uModel"),        lit.Loc("uNormalMat"),   lit.Loc("uUV"),
             lit.Loc("uTex"),         lit.Loc("uShadowMap"),    lit.Loc("uColor"),       lit.Loc("uUnlit"),
             lit.Loc("uCascades"),    lit.Loc("uShadowMat"),    lit.Loc("uCascadeRect"), lit.Loc("uCascadeEnd"),
             lit.Loc("uNormalOffset"), lit.Loc("uShadowTexel"), lit.Loc("uCamFwd"),      lit.Loc("uToSun"),
             lit.Loc("uSunColor"),    lit.Loc("uAmbientSky"),   lit.Loc("uAmbientGround"), lit.Loc("uCamPos"),
             lit.Loc("uFog"),         lit.Loc("uFogColor")};
        D = {depth.Loc("uViewProj"), depth.Loc("uModel")};
        S = {sky.Loc("uInvViewProj"), sky.Loc("uTop"), sky.Loc("uHorizon"), sky.Loc("uGround"),
             sky.Loc("uToSun"), sky.Loc("uSunColor")};
        colorMatrix = color.Loc("uMatrix");
        colorTex = color.Loc("uTex");
        uiScreen = ui.Loc("uScreen");
        uiTex = ui.Loc("uTex");
        // Texture unit numbers are stored in the program object, so setting them once is enough.
        // Unit 0 is the colour texture throughout and unit 1 the shadow atlas.
        glUseProgram(lit.id);
        glUniform1i(L.tex, 0);
        glUniform1i(L.shadowMap, 1);
        glUseProgram(color.id);
        glUniform1i(colorTex, 0);
        glUseProgram(ui.id);
        glUniform1i(uiTex, 0);
        glUseProgram(0);

        glGenVertexArrays(1, &emptyVao);
        // Dynamic vertex streams: lines and billboards, then overlay and UI.
        glGenVertexArrays(1, &colorVao);
        glGenBuffers(1, &colorVbo);
        // glVertexAttribPointer records the buffer bound at that moment in the bound vertex array,
        // so both must be bound first. Later glBufferData calls keep the same buffer name, and
        // this set-up stays valid.
        glBindVertexArray(colorVao);
        glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, pos));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, uv));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, color));
        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // Overlay and UI positions have two components, so this stream needs its own vertex array.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, pos));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, uv));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, color));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        // Repeat for meshes (tiling), clamp for 2D so image edges do not pick up the far side.
        glGenSamplers(1, &samplerRepeat);
        // While a sampler object is bound to a unit it overrides the texture's own filter and wrap
        // settings. The mipmap filter needs a full mip chain, which Use builds after every upload.
        glSamplerParameteri(samplerRepeat, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(samplerRepeat, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(samplerRepeat, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplerRepeat, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glGenSamplers(1, &samplerClamp);
        glSamplerParameteri(samplerClamp, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(samplerClamp, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(samplerClamp, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(samplerClamp, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        white = Texture::Create("white", 1, 1, Color::White());
        spot = Texture::Create("spot", 32, 32, Color::White());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Distance from the centre to the pixel's middle, as a fraction of the 16-pixel
                // radius. Pixel (8, 16) gives about 0.47, so a is 0.53 and the smooth curve below
                // makes its alpha about 0.55. Corner (0, 0) gives 1.37, clamped to alpha 0, so the
                // square's corners do not show.
                const float d = glm::length(glm::vec2(x + 0.5f - 16.0f, y + 0.5f - 16.0f)) / 16.0f;
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                spot->SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
            }

        GLint samples = 0, rb = 0, tex = 0, vp[2] = {0, 0};
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
        // A driver limit of 8 gives 4 samples. A limit of 0 or 1 gives 0, which means no
        // multisampling.
        msaa = samples >= 2 ? std::min(samples, 4) : 0;
        // A tile must fit as a renderbuffer and as a viewport, so the smallest limit wins. The
        // next line covers queries that return nothing usable.
        glMaxTile = std::min({int(rb), int(tex), int(vp[0]), int(vp[1]), kCaptureTileBudget});
        if (glMaxTile <= 0) glMaxTile = 1024;

        // The lit pass binds the atlas even when shadows are off, so a depth texture with compare
        // mode has to exist from the start.
        EnsureShadowMap(1, 1);
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            Shutdown();
            return Fail("OpenGL error " + std::to_string(e) + " while setting up the renderer");
        }
        ready = true;
        return true;
    }

    // Resetting to the empty state makes the next EnsureTarget build the target anew, and makes a
    // second delete harmless.
    void DeleteTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteRenderbuffers(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    // Keeps the target when size and sample count match, otherwise rebuilds it and loses its
    // contents. On failure the target is left empty and `error` is set. After a rebuild its
    // framebuffer stays bound, so callers bind the one they want themselves.
    bool EnsureTarget(Target& t, int w, int h, int samples) {
        if (t.fbo && t.w == w && t.h == h && t.samples == samples) return true;
        DeleteTarget(t);
        // Must follow DeleteTarget, which zeroes these fields.
        t.w = w;
        t.h = h;
        t.samples = samples;
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        // With 0 samples this call makes ordinary single-sampled storage, so one path serves both
        // kinds.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) {
            DeleteTarget(t);
            error = "cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " framebuffer";
        }
        return ok;
    }

    // Makes the depth texture that all cascades share and the framebuffer that draws into it.
    // Nothing happens when the size is unchanged, so cameras of one frame reuse the same atlas and
    // overwrite it in turn.
    void EnsureShadowMap(int w, int h) {
        if (shadowTex && shadowW == w && shadowH == h) return;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        shadowW = w;
        shadowH = h;
        glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return the result of a comparison instead of the stored depth, as shadow
        // samplers require. With LEQUAL a point no further from the sun than the stored caster
        // counts as lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are switched off; otherwise
        // some drivers call the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Can be called repeatedly and on a renderer that was never initialised. Without a current
    // context the GL names are only forgotten, not deleted.
    void Shutdown() {
        for (GpuMesh& g : meshes) FreeMesh(g);
        meshes.clear();
        freeMeshes.clear();
        for (GpuTexture& g : textures) FreeTexture(g);
        textures.clear();
        freeTextures.clear();
        if (HasContext()) {
            DeleteTarget(output);
            DeleteTarget(scene);
            for (Program* p : {&lit, &depth, &sky, &color, &ui})
                if (p->id) glDeleteProgram(p->id);
            if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
            if (colorVao) glDeleteVertexArrays(1, &colorVao);
            if (uiVao) glDeleteVertexArrays(1, &uiVao);
            if (colorVbo) glDeleteBuffers(1, &colorVbo);
            if (uiVbo) glDeleteBuffers(1, &uiVbo);
            if (samplerRepeat) glDeleteSamplers(1, &samplerRepeat);
            if (samplerClamp) glDeleteSamplers(1, &samplerClamp);
            if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
            if (shadowTex) glDeleteTextures(1, &shadowTex);
        }
        // Clears the names whether or not they were deleted. A later call then cannot delete
        // objects of another owner that GL has given the same numbers.
        output = scene = {};
        lit = depth = sky = color = ui = {};
        emptyVao = colorVao = uiVao = colorVbo = uiVbo = samplerRepeat = samplerClamp = 0;
        shadowFbo = shadowTex = 0;
        shadowW = shadowH = 0;
        outW = outH = 0;
        ready = false;
    }

    static bool HasContext() { return gl::HasContext(); }

    // -----------------------------------------------------------------------------------------
    // Resources

    void FreeMesh(GpuMesh& g) {
        if (HasContext()) {
            if (g.vao) glDeleteVertexArrays(1, &g.vao);
            if (g.vbo) glDeleteBuffers(1, &g.vbo);
            if (g.ibo) glDeleteBuffers(1, &g.ibo);
        }
        // Also clears the owner, which is how Use notices that the slot no longer belongs to the
        // mesh.
        g = {};
    }

    void FreeTexture(GpuTexture& g) {
        if (g.id && HasContext()) glDeleteTextures(1, &g.id);
        g = {};
    }

    // Packs each vertex into eight floats: position, normal, texture coordinates. A vertex without
    // a normal gets straight up, one without coordinates gets (0, 0), so the optional arrays may
    // be shorter than the positions.
    void UploadMesh(GpuMesh& g, const Mesh& mesh) {
        const size_t n = mesh.positions.size();
        std::vector<float> data(n * 8, 0.0f);
        for (size_t i = 0; i < n; ++i) {
            float* v = &data[i * 8];
            const glm::vec3 p = mesh.positions[i];
            const glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
            const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
            v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z, v[6] = uv.x, v[7] = uv.y;
        }
        // Triangles that point past the vertex list are dropped rather than read out of bounds.
        std::vector<uint32_t> idx;
        idx.reserve(mesh.indices.size());
        // One or two leftover indices at the end are ignored: with 8 indices the loop stops after
        // two triangles.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            if (a < n && b < n && c < n) idx.insert(idx.end(), {a, b, c});
        }
        // A changed mesh keeps its GL names. glBufferData replaces the storage, so the new version
        // may have any size.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        // The index buffer binding is part of the vertex array, so it is made while that array is
        // bound and is not undone before the array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(3 * sizeof(float)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), (void*)(6 * sizeof(float)));
        glBindVertexArray(0);
        g.indexCount = GLsizei(idx.size());
    }

    /// The GL side of a mesh, uploaded or refreshed as needed.
    const GpuMesh& Use(const Mesh& mesh) {
        // The slot number on the mesh is only a hint. It counts when this renderer wrote it, it
        // lies in range, and the slot still names this very mesh; after an eviction or a new Init
        // one of these fails and the mesh gets a fresh slot.
        uint32_t slot = mesh.gpuId;
        const bool known = mesh.gpuOwner == serial && slot > 0 && slot <= meshes.size() && meshes[slot - 1].owner == &mesh;
        if (!known) {
            if (!freeMeshes.empty()) {
                slot = freeMeshes.back();
                freeMeshes.pop_back();
            } else {
                meshes.emplace_back();
                slot = uint32_t(meshes.size());
            }
            meshes[slot - 1].owner = &mesh;
            mesh.gpuId = slot;
            mesh.gpuOwner = serial;
        }
        GpuMesh& g = meshes[slot - 1];
        // Changed mesh data is seen only through `version`: geometry edited without raising it
        // keeps drawing in its old form.
        if (!known || mesh.gpuVersion != mesh.version) {
            UploadMesh(g, mesh);
            mesh.gpuVersion = mesh.version;
        }
        g.lastUsed = frameNo;
        // The reference points into a vector and is good only until the next call for another
        // mesh, which may add a slot and move them all.
        return g;
    }

    // Returns the GL name for the caller to bind. An upload binds the texture on the active unit,
    // so callers select unit 0 first; with unit 1 active it would replace the shadow atlas there.
    GLuint Use(const Texture* tex) {
        if (!tex || !tex->Valid()) tex = white.get();
        uint32_t slot = tex->gpuId;
        const bool known =
            tex->gpuOwner == serial && slot > 0 && slot <= textures.size() && textures[slot - 1].owner == tex;
        if (!known) {
            if (!freeTextures.empty()) {
                slot = freeTextures.back();
                freeTextures.pop_back();
            } else {
                textures.emplace_back();
                slot = uint32_t(textures.size());
            }
            textures[slot - 1].owner = tex;
            tex->gpuId = slot;
            tex->gpuOwner = serial;
        }
        GpuTexture& g = textures[slot - 1];
        if (!known || tex->gpuVersion != tex->version) {
            if (!g.id) glGenTextures(1, &g.id);
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         tex->pixels.data());
            // Rebuilt after each upload, or a changed picture would still show its old levels at a
            // distance.
            glGenerateMipmap(GL_TEXTURE_2D);
            tex->gpuVersion = tex->version;
        }
        g.lastUsed = frameNo;
        return g.id;
    }

    // Frees slots not used for more than kEvictAfterFrames counts. The asset itself is not
    // touched, as it may no longer exist; if it is drawn again, Use finds the owner changed and
    // uploads it once more.
    void EvictUnused() {
        // The scan runs only when the counter is a multiple of 256, so freeing can come later than
        // the limit. A mesh last used at 100 is due after 700 and goes at 768.
        if (frameNo % 256 != 0) return;
        for (size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].owner && meshes[i].lastUsed + kEvictAfterFrames < frameNo) {
                FreeMesh(meshes[i]);
                freeMeshes.push_back(uint32_t(i + 1));
            }
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i].owner && textures[i].lastUsed + kEvictAfterFrames < frameNo) {
                FreeTexture(textures[i]);
                freeTextures.push_back(uint32_t(i + 1));
            }
    }

    // -----------------------------------------------------------------------------------------
    // Frame

    void Prepare(const FrameDesc& frame) {
        // Items without a mesh or without indices are left out here, so the passes that walk
        // `prepared` can follow item->mesh without a check.
        prepared.clear();
        prepared.reserve(frame.items.size());
        for (const DrawItem& item : frame.items) {
            if (!item.mesh || item.mesh->indices.empty()) continue;
            Prepared p;
            p.item = &item;
            const Bounds& b = item.mesh->bounds;
            // World box of the transformed local box.
            const glm::vec3 c = glm::vec3(item.model * glm::vec4(b.Center(), 1.0f));
            const glm::vec3 e = b.Size() * 0.5f;
            glm::vec3 ext{0.0f};
            // Absolute matrix entries give the half size of the axis-aligned box around the turned
            // one. A cube with half size 1 turned 45 degrees about y gets 0.707 + 0.707 = 1.414
            // along x and z.
            for (int i = 0; i < 3; ++i)
                ext[i] = std::fabs(item.model[0][i]) * e.x + std::fabs(item.model[1][i]) * e.y + std::fabs(item.model[2][i]) * e.z;
            p.worldMin = c - ext;
            p.worldMax = c + ext;
            const glm::mat3 m3(item.model);
            const float det = glm::determinant(m3);
            // The inverse transpose keeps normals perpendicular under uneven scaling. A model
            // flattened to zero along an axis has no inverse, so its plain matrix is used instead.
            p.normalMat = std::fabs(det) > 1e-20f ? glm::transpose(glm::inverse(m3)) : m3;
            prepared.push_back(p);
        }
    }

    struct CameraSetup {
        // `remap` picks out this tile's part of the camera image. It is kept apart from viewProj
        // because lines are already in clip space when they are drawn and need this step alone.
        glm::mat4 view{1.0f}, proj{1.0f}, remap{1.0f}, viewProj{1.0f};
        glm::ivec4 glViewport{0};
        float camPixelsW = 1.0f, camPixelsH = 1.0f;  // the camera's whole viewport in image pixels
        // False when the camera has no whole pixel in the tile; the other fields then keep their
        // defaults and must not be used.
        bool visible = false;
    };

    /// Where camera `cam` lands in this tile, and the projection for just that part.
    CameraSetup SetupCamera(const CameraView& cam, const Tile& tile, int sceneW, int sceneH) const {
        CameraSetup s;
        const glm::vec4 vp = ViewportPixels(cam, tile.fullW, tile.fullH);  // bottom-left origin
        // Rounds both edges instead of the width, so neighbouring viewports share an edge without
        // gap or overlap. Two halves of a 101-pixel image meet at 50.5, which both round to 51,
        // and become 51 and 50 pixels wide.
        const float cx0 = std::round(vp.x), cy0 = std::round(vp.y);
        const float cx1 = std::round(vp.x + vp.z), cy1 = std::round(vp.y + vp.w);
        // Also keeps the divisions by the viewport size below from dividing by zero.
        if (cx1 - cx0 < 1.0f || cy1 - cy0 < 1.0f) return s;
        const float tx0 = float(tile.x), tx1 = float(tile.x + tile.w);
        // Turns the tile's top-based row into GL's bottom-based one. In an image 5000 high, the
        // top tile of height 4096 spans 904 to 5000.
        const float ty0 = float(tile.fullH - tile.y - tile.h), ty1 = ty0 + float(tile.h);
        const float ix0 = std::max(cx0, tx0), ix1 = std::min(cx1, tx1);
        const float iy0 = std::max(cy0, ty0), iy1 = std::min(cy1, ty1);
        if (ix1 - ix0 < 1.0f || iy1 - iy0 < 1.0f) return s;
        s.visible = true;
        s.camPixelsW = cx1 - cx0;
        s.camPixelsH = cy1 - cy0;
        s.view = ViewMatrix(cam);
        // The aspect comes from the camera's whole viewport, not the tile's share of it, so all
        // tiles of a capture use one projection and join up.
        s.proj = ProjectionMatrix(cam, s.camPixelsW / s.camPixelsH);
        // The visible part of the camera's viewport, in its normalized device coordinates, is
        // stretched over the GL viewport.
        const float nx0 = (ix0 - cx0) / s.camPixelsW * 2.0f - 1.0f, nx1 = (ix1 - cx0) / s.camPixelsW * 2.0f - 1.0f;
        const float ny0 = (iy0 - cy0) / s.camPixelsH * 2.0f - 1.0f, ny1 = (iy1 - cy0) / s.camPixelsH * 2.0f - 1.0f;
        s.remap = glm::mat4(1.0f);
        // For a tile showing the left half, nx runs from -1 to 0: the scale is 2 and the offset 1,
        // so -1 stays at -1 and 0 moves to 1. The offset sits in the last column and is multiplied
        // by w, so it holds after the perspective divide.
        s.remap[0][0] = 2.0f / (nx1 - nx0);
        s.remap[3][0] = -(nx0 + nx1) / (nx1 - nx0);
        s.remap[1][1] = 2.0f / (ny1 - ny0);
        s.remap[3][1] = -(ny0 + ny1) / (ny1 - ny0);
        s.viewProj = s.remap * s.proj * s.view;
        // From tile pixels to scene buffer pixels, which differ when the scene is drawn at reduced
        // resolution.
        const float kx = float(sceneW) / float(tile.w), ky = float(sceneH) / float(tile.h);
        const int vx0 = int(std::lround((ix0 - tx0) * kx)), vx1 = int(std::lround((ix1 - tx0) * kx));
        const int vy0 = int(std::lround((iy0 - ty0) * ky)), vy1 = int(std::lround((iy1 - ty0) * ky));
        s.glViewport = {vx0, vy0, std::max(vx1 - vx0, 1), std::max(vy1 - vy0, 1)};
        return s;
    }

    // What the lit pass needs to look shadows up. A default-made one has 0 cascades, which tells
    // the shader that there are none.
    struct Shadows {
        int cascades = 0;
        glm::mat4 matrix[kMaxCascades]{};
        glm::vec4 rect[kMaxCascades]{};
        // Distance along the camera's forward axis at which each cascade stops.
        float end[kMaxCascades] = {};
        float normalOffset[kMaxCascades] = {};
    };

    /// Splits the near part of the camera's view into cascades, fits the sun's shadow map of each
    /// around its slice and draws the casters.
    Shadows RenderShadowMaps(const FrameDesc& frame, const CameraView& cam, float aspect) {
        Shadows sh;
        sh.cascades = frame.quality >= 2 ? 4 : 2;
        const int cols = 2, rows = sh.cascades > 2 ? 2 : 1;
        EnsureShadowMap(cols * kCascadeSize, rows * kCascadeSize);
        // The logarithmic split divides by the near distance, so it must stay above zero.
        const float nearZ = std::max(cam.nearZ, 1e-3f);
        const float t = std::tan(glm::radians(std::clamp(cam.fovDeg, 0.01f, 179.0f)) * 0.5f);
        // A zoomed camera (the scope) sees further at the same detail, so its shadows reach further.
        const float zoom = std::clamp(std::tan(glm::radians(30.0f)) / t, 1.0f, 6.0f);
        // Zoom is 1 at a 60 degree field of view and wider. At 20 degrees it is 0.577 / 0.176,
        // about 3.3, so the high-quality reach grows from 150 to roughly 490; it stops growing at
        // a factor of 6.
        const float reach = (frame.quality >= 2 ? 150.0f : 80.0f) * zoom;
        // At least twice the near distance, so the slices keep some depth even when the camera's
        // far plane is very close.
        const float farZ = std::max(std::min(cam.farZ, reach), nearZ * 2.0f);
        const glm::quat rot = glm::normalize(cam.rotation);
        glm::vec3 dir = frame.light.sunDirection;
        dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0, -1, 0);
        // A view matrix cannot be built when up is parallel to the light, so a nearly vertical sun
        // switches to the z axis.
        const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const float back = 300.0f;  // room for casters between the sun and a cascade's sphere

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        // Clearing obeys both the scissor and the depth mask, so the one must be off and the other
        // on before the atlas is cleared.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, shadowW, shadowH);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);  // open meshes (planes, quads) cast shadows too
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, more on slanted faces. Without it
        // lit surfaces would shadow themselves in stripes.
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth.id);

        float sliceNear = nearZ;
        for (int c = 0; c < sh.cascades; ++c) {
            // Between logarithmic and even splits: detail near the eye, reach further out.
            const float f = float(c + 1) / float(sh.cascades);
            // With near 0.1, far 150 and four cascades the ends fall at about 9.9, 21.7, 46.2 and
            // 150. The last one takes farZ itself, so rounding cannot leave a gap at the end.
            const float sliceFar = c + 1 == sh.cascades ? farZ
                                                        : 0.75f * nearZ * std::pow(farZ / nearZ, f) + 0.25f * (nearZ + (farZ - nearZ) * f);
            glm::vec3 corners[8];
            glm::vec3 center{0.0f};
            for (int i = 0; i < 8; ++i) {
                const float d = (i & 4) ? sliceFar : sliceNear;
                // The bits of i choose the corner: bit 0 left or right, bit 1 down or up, bit 2
                // the near or far side of the slice.
                const glm::vec3 local{((i & 1) ? 1.0f : -1.0f) * t * aspect * d, ((i & 2) ? 1.0f : -1.0f) * t * d, d};
                corners[i] = cam.position + rot * local;
                center += corners[i] / 8.0f;
            }
            // A sphere around the slice has the same size whichever way the camera turns, while a
            // tight box would change size and make shadow edges shimmer. The rounding below goes
            // up to the next sixteenth, so 10.01 becomes 10.0625.
            float radius = 0.0f;
            for (const glm::vec3& p : corners) radius = std::max(radius, glm::distance(p, center));
            radius = std::ceil(radius * 16.0f) / 16.0f;  // a steady size keeps the texel grid steady

            const glm::mat4 lightView = glm::lookAtRH(center - dir * (radius + back), center, up);
            // This form gives depth from -1 to 1 as GL expects, hence the halving in toAtlas. The
            // right-handed light space does no harm, since the same matrix both draws the casters
            // and looks them up.
            glm::mat4 lightProj = glm::orthoRH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + back);
            // Snap the origin to whole texels so shadow edges do not crawl while the camera moves.
            const glm::vec4 origin = lightProj * lightView * glm::vec4(0, 0, 0, 1);
            // A cascade is 1024 texels across the clip range of 2, so one unit is 512 texels. An
            // origin at 0.3 lies at texel 153.6 and is moved to 154 by adding 0.4 / 512. An
            // orthographic matrix keeps w at 1, so the shift can go straight into the last column.
            const float half = float(kCascadeSize) * 0.5f;
            const glm::vec2 o{origin.x * half, origin.y * half};
            const glm::vec2 snapped = glm::round(o);
            lightProj[3][0] += (snapped.x - o.x) / half;
            lightProj[3][1] += (snapped.y - o.y) / half;
            const glm::mat4 lightVP = lightProj * lightView;

            // Cascades fill the atlas row by row: number 3 starts at (1024, 1024).
            const int tx = (c % cols) * kCascadeSize, ty = (c / cols) * kCascadeSize;
            const glm::vec4 rect{float(tx) / float(shadowW), float(ty) / float(shadowH), float(tx + kCascadeSize) / float(shadowW),
                                 float(ty + kCascadeSize) / float(shadowH)};
            // Clip space to this cascade's part of the atlas, depth to [0, 1].
            glm::mat4 toAtlas(1.0f);
            // For cascade 1 the rectangle runs from 0.5 to 1 in x, so the scale is 0.25 and the
            // centre 0.75: clip x of -1 lands on 0.5 and 1 lands on 1.
            toAtlas[0][0] = (rect.z - rect.x) * 0.5f;
            toAtlas[1][1] = (rect.w - rect.y) * 0.5f;
            toAtlas[2][2] = 0.5f;
            toAtlas[3] = {(rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f, 0.5f, 1.0f};
            sh.matrix[c] = toAtlas * lightVP;
            sh.rect[c] = rect;
            sh.end[c] = sliceFar;
            // One and a half shadow texels in world units. A radius of 10 gives about 0.029, and
            // wider cascades get a larger offset because their texels are larger.
            sh.normalOffset[c] = 1.5f * 2.0f * radius / float(kCascadeSize);

            glViewport(tx, ty, kCascadeSize, kCascadeSize);
            glUniformMatrix4fv(D.viewProj, 1, GL_FALSE, glm::value_ptr(lightVP));
            const Planes planes = FrustumPlanes(lightVP);
            for (const Prepared& p : prepared) {
                const DrawItem& it = *p.item;
                // The mask of the viewing camera applies to casters as well, so an item this
                // camera does not show throws no shadow in its picture.
                if (!it.castShadows || !InMask(cam.cullingMask, it.layer)) continue;
                if (it.material && it.material->transparent) continue;
                if (BoxOutside(planes, p.worldMin, p.worldMax)) continue;
                const GpuMesh& g = Use(*it.mesh);
                glUniformMatrix4fv(D.model, 1, GL_FALSE, glm::value_ptr(it.model));
                glBindVertexArray(g.vao);
                glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
                ++stats.drawCalls;
                stats.triangles += g.indexCount / 3;
            }
            // The next slice begins exactly where this one ended, so no distance falls between two
            // cascades.
            sliceNear = sliceFar;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Leaves the shadow framebuffer bound and a cascade's viewport set. The caller has to bind
        // its own target before drawing on.
        return sh;
    }

    void DrawSky(const FrameDesc& frame, const CameraSetup& cs) {
        // Neither tests nor writes depth, so whatever is drawn later covers the sky. Both settings
        // stay off here and later passes set their own.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky.id);
        // viewProj already contains the tile's remap, so each tile of a capture shows its own part
        // of the sky.
        const glm::mat4 inv = glm::inverse(cs.viewProj);
        glUniformMatrix4fv(S.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
        const LightSetup& l = frame.light;
        glUniform3fv(S.top, 1, glm::value_ptr(Rgb(l.skyTop)));
        glUniform3fv(S.horizon, 1, glm::value_ptr(Rgb(l.skyHorizon)));
        glUniform3fv(S.ground, 1, glm::value_ptr(Rgb(l.groundColor)));
        const glm::vec3 toSun = glm::length(l.sunDirection) > 1e-6f ? -glm::normalize(l.sunDirection) : glm::vec3(0, 1, 0);
        glUniform3fv(S.toSun, 1, glm::value_ptr(toSun));
        // The intensity is applied after the clamp, so a bright sun can exceed 1. A negative
        // intensity counts as 0.
        glUniform3fv(S.sunColor, 1, glm::value_ptr(Rgb(l.sunColor) * std::max(l.sunIntensity, 0.0f)));
        glBindVertexArray(emptyVao);
        // Three vertices without buffers, hence the empty vertex array.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        ++stats.triangles;
    }

    // `boundMat` remembers the material last set on the lit program, across calls. Uniforms and
    // texture are sent only when it changes, which is why RenderCamera sorts opaque items by
    // material. The caller must start it at null for each camera.
    void DrawItemLit(const Prepared& p, const Material* mat, const Material*& boundMat) {
        const DrawItem& it = *p.item;
        static const Material kDefault;
        // Must come before the comparison: a first item without a material then still differs from
        // the null `boundMat` and gets its uniforms set.
        if (!mat) mat = &kDefault;
        if (mat != boundMat) {
            const Material& m = *mat;
            const Color c = Clamp01(m.color);
            glUniform4f(L.color, c.r, c.g, c.b, c.a);
            glUniform4f(L.uv, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
            glUniform1f(L.unlit, m.unlit ? 1.0f : 0.0f);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, Use(m.mainTexture.get()));
            boundMat = mat;
        }
        const GpuMesh& g = Use(*it.mesh);
        glUniformMatrix4fv(L.model, 1, GL_FALSE, glm::value_ptr(it.model));
        glUniformMatrix3fv(L.normalMat, 1, GL_FALSE, glm::value_ptr(p.normalMat));
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.indexCount / 3;
        ++stats.itemsDrawn;
    }

    // Draws part of the vertex stream already uploaded. Program, matrix and blending are up to the
    // caller.
    void DrawColorBatch(size_t first, size_t count, const Texture* tex) {
        if (!count) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Use(tex));
        glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
        ++stats.drawCalls;
        stats.triangles += int(count / 3);
    }

    void DrawBillboardsAndLines(const FrameDesc& frame, const CameraView& cam, const CameraSetup& cs, const Tile& tile) {
        // Both kinds share one vertex buffer, billboards first and lines after, and are then drawn
        // with different matrices.
        colorVerts.clear();
        // Neighbouring billboards with the same texture and blend mode, drawn in one call. Equal
        // ones further apart are not joined, as that would break the back-to-front order.
        struct Run {
            size_t first, count;
            const Texture* tex;
            bool additive;
        };
        std::vector<Run> runs;
        const glm::quat rot = glm::normalize(cam.rotation);
        const glm::vec3 right = rot * glm::vec3(1, 0, 0), up = rot * glm::vec3(0, 1, 0), fwd = rot * glm::vec3(0, 0, 1);

        // Billboards: blended ones back to front, then additive ones (order does not matter there).
        std::vector<const Billboard*> bbs;
        // Billboards are accepted or dropped whole, by their centre: one whose centre is not
        // beyond the near plane is left out.
        for (const Billboard& b : frame.billboards)
            if (InMask(cam.cullingMask, b.layer) && glm::dot(b.pos - cam.position, fwd) > cam.nearZ) bbs.push_back(&b);
        std::stable_sort(bbs.begin(), bbs.end(), [&](const Billboard* a, const Billboard* b) {
            if (a->additive != b->additive) return !a->additive;
            return glm::dot(a->pos - cam.position, fwd) > glm::dot(b->pos - cam.position, fwd);
        });
        for (const Billboard* b : bbs) {
            const float r = glm::radians(b->rotation);
            // Half edges of the square, turned in the camera's plane by the rotation in degrees.
            // `size` is the full side length.
            const glm::vec3 rx = (right * std::cos(r) + up * std::sin(r)) * (b->size * 0.5f);
            const glm::vec3 ry = (up * std::cos(r) - right * std::sin(r)) * (b->size * 0.5f);
            const Color c = Clamp01(b->color);
            const glm::vec4 col{c.r, c.g, c.b, c.a};
            const ColorVertex tl{glm::vec4(b->pos - rx + ry, 1), {0, 0}, col}, tr{glm::vec4(b->pos + rx + ry, 1), {1, 0}, col};
            const ColorVertex br{glm::vec4(b->pos + rx - ry, 1), {1, 1}, col}, bl{glm::vec4(b->pos - rx - ry, 1), {0, 1}, col};
            const Texture* tex = b->tex && b->tex->Valid() ? b->tex.get() : spot.get();
            if (runs.empty() || runs.back().tex != tex || runs.back().additive != b->additive)
                runs.push_back({colorVerts.size(), 0, tex, b->additive});
            colorVerts.insert(colorVerts.end(), {tl, tr, br, tl, br, bl});
            runs.back().count += 6;
        }
        // Marks where the line vertices begin.
        const size_t billboardVerts = colorVerts.size();

        // Lines: clipped at the near plane, widened in clip space to a fixed pixel width.
        for (const Line3D& line : frame.lines) {
            if (!InMask(cam.cullingMask, line.layer)) continue;
            glm::vec4 a = cs.view * glm::vec4(line.a, 1), b = cs.view * glm::vec4(line.b, 1);
            const float nz = cam.nearZ * 1.001f;
            if (a.z < nz && b.z < nz) continue;
            // With a.z = -1, b.z = 3 and the limit at 0.1, t is 1.1 / 4 = 0.275 of the way to b.
            // The check above guarantees that one end is in front, so the divisor is not zero, and
            // w is positive for the divide below.
            if (a.z < nz) a = glm::mix(a, b, (nz - a.z) / (b.z - a.z));
            if (b.z < nz) b = glm::mix(b, a, (nz - b.z) / (a.z - b.z));
            const glm::vec4 ca = cs.proj * a, cb = cs.proj * b;
            const glm::vec2 half{cs.camPixelsW * 0.5f, cs.camPixelsH * 0.5f};
            // Position in pixels from the viewport centre. The direction has to be taken in
            // pixels, as normalized coordinates are stretched unless the viewport is square.
            const glm::vec2 pa = glm::vec2(ca) / ca.w * half, pb = glm::vec2(cb) / cb.w * half;
            glm::vec2 d = pb - pa;
            // A line seen end on has no direction on screen, and normalizing a zero vector would
            // give NaN.
            if (glm::length(d) < 1e-6f) d = {1, 0};
            // Half the width in pixels, converted back to normalized coordinates: width 2 in an
            // 800-pixel view is 1 / 400 = 0.0025. Multiplying by w below cancels the later
            // perspective divide, so far lines are as thick as near ones. pixelScale keeps the
            // look the same in enlarged captures.
            const glm::vec2 n = glm::normalize(glm::vec2(-d.y, d.x)) * (std::max(line.width, 0.0f) * tile.pixelScale * 0.5f) / half;
            const Color c = Clamp01(line.color);
            const glm::vec4 col{c.r, c.g, c.b, c.a};
            const ColorVertex a0{ca + glm::vec4(n * ca.w, 0, 0), {0.5f, 0.5f}, col}, a1{ca - glm::vec4(n * ca.w, 0, 0), {0.5f, 0.5f}, col};
            const ColorVertex b0{cb + glm::vec4(n * cb.w, 0, 0), {0.5f, 0.5f}, col}, b1{cb - glm::vec4(n * cb.w, 0, 0), {0.5f, 0.5f}, col};
            colorVerts.insert(colorVerts.end(), {a0, b0, b1, a0, b1, a1});
        }
        if (colorVerts.empty()) return;

        glBindVertexArray(colorVao);
        glBindBuffer(GL_ARRAY_BUFFER, colorVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(colorVerts.size() * sizeof(ColorVertex)), colorVerts.data(), GL_STREAM_DRAW);
        glUseProgram(color.id);
        glBindSampler(0, samplerClamp);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Depth is tested but not written, so solid items hide these shapes while overlapping
        // see-through shapes do not cut into each other.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glUniformMatrix4fv(colorMatrix, 1, GL_FALSE, glm::value_ptr(cs.viewProj));
        for (const Run& r : runs) {
            // Additive shapes add their light and leave the target's alpha as it was.
            if (r.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            DrawColorBatch(r.first, r.count, r.tex);
        }
        if (colorVerts.size() > billboardVerts) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Line corners already went through the view and projection, so applying viewProj here
            // would transform them twice.
            glUniformMatrix4fv(colorMatrix, 1, GL_FALSE, glm::value_ptr(cs.remap));
            DrawColorBatch(billboardVerts, colorVerts.size() - billboardVerts, white.get());
        }
        // A sampler left bound would go on overriding the settings of textures used later on this
        // unit.
        glBindSampler(0, 0);
        glDepthMask(GL_TRUE);
    }

    void RenderCamera(const FrameDesc& frame, const CameraView& cam, const Tile& tile, const Target& target) {
        const CameraSetup cs = SetupCamera(cam, tile, target.w, target.h);
        if (!cs.visible) return;
        ++stats.cameras;

        Shadows shadows;
        // Runs before the target is bound because it draws into another framebuffer. At quality 0
        // it is skipped, and the cascade count of 0 reaches the shader.
        if (frame.quality >= 1) shadows = RenderShadowMaps(frame, cam, cs.camPixelsW / cs.camPixelsH);

        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(cs.glViewport.x, cs.glViewport.y, cs.glViewport.z, cs.glViewport.w);
        // glClear ignores the viewport but obeys the scissor, so this keeps a camera's clear
        // inside its own rectangle.
        glScissor(cs.glViewport.x, cs.glViewport.y, cs.glViewport.z, cs.glViewport.w);
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        switch (cam.clear) {
            case EClear::Sky:
                // No colour clear is needed, as the sky covers the whole rectangle.
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(frame, cs);
                break;
            case EClear::Color: {
                const Color c = Clamp01(cam.clearColor);
                glClearColor(c.r, c.g, c.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            // Keeps the picture of the cameras drawn before, and this camera's items appear on top
            // of it whatever their distance.
            case EClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
            case EClear::Nothing: break;
        }

        // Visible items of this camera: opaque ones grouped by material and mesh, transparent ones
        // back to front.
        const Planes planes = FrustumPlanes(cs.viewProj);
        // Culling uses the matrix with the tile's remap, so in a capture each tile draws only what
        // reaches into it.
        order.clear();
        std::vector<std::pair<float, uint32_t>> transparent;
        const glm::vec3 fwd = glm::normalize(cam.rotation) * glm::vec3(0, 0, 1);
        for (uint32_t i = 0; i < prepared.size(); ++i) {
            const Prepared& p = prepared[i];
            if (!InMask(cam.cullingMask, p.item->layer)) continue;
            if (BoxOutside(planes, p.worldMin, p.worldMax)) {
                ++stats.itemsCulled;
                continue;
            }
            // Sorted by the depth of the box centre along the view direction, so large or crossing
            // transparent items can only be ordered approximately.
            if (p.item->material && p.item->material->transparent)
                transparent.push_back({glm::dot((p.worldMin + p.worldMax) * 0.5f - cam.position, fwd), i});
            else
                order.push_back(i);
        }
        // std::less is used because comparing unrelated pointers with < has no defined order. The
        // index as last key makes the order complete, so equal items stay in frame order.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const DrawItem& x = *prepared[a].item;
            const DrawItem& y = *prepared[b].item;
            if (x.material.get() != y.material.get()) return std::less<const Material*>()(x.material.get(), y.material.get());
            if (x.mesh.get() != y.mesh.get()) return std::less<const Mesh*>()(x.mesh.get(), y.mesh.get());
            return a < b;
        });
        std::stable_sort(transparent.begin(), transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

        if (!order.empty() || !transparent.empty()) {
            glUseProgram(lit.id);
            const LightSetup& l = frame.light;
            const glm::vec3 toSun = glm::length(l.sunDirection) > 1e-6f ? -glm::normalize(l.sunDirection) : glm::vec3(0, 1, 0);
            glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, glm::value_ptr(cs.viewProj));
            glUniform1i(L.cascades, shadows.cascades);
            if (shadows.cascades > 0) {
                glUniformMatrix4fv(L.shadowMat, kMaxCascades, GL_FALSE, glm::value_ptr(shadows.matrix[0]));
                glUniform4fv(L.cascadeRect, kMaxCascades, glm::value_ptr(shadows.rect[0]));
                // The four floats travel as one vec4.
                glUniform4fv(L.cascadeEnd, 1, shadows.end);
                glUniform4fv(L.normalOffset, 1, shadows.normalOffset);
                glUniform2f(L.shadowTexel, 1.0f / float(shadowW), 1.0f / float(shadowH));
            }
            glUniform3fv(L.camFwd, 1, glm::value_ptr(fwd));
            glUniform3fv(L.toSun, 1, glm::value_ptr(toSun));
            glUniform3fv(L.sunColor, 1, glm::value_ptr(Rgb(l.sunColor) * std::max(l.sunIntensity, 0.0f)));
            glUniform3fv(L.ambSky, 1, glm::value_ptr(Rgb(l.ambient)));
            // Light from below is mostly ground colour with a little ambient: with both at 0.5 it
            // is 0.3 + 0.1 = 0.4.
            glUniform3fv(L.ambGround, 1, glm::value_ptr(Rgb(l.groundColor) * 0.6f + Rgb(l.ambient) * 0.2f));
            glUniform3fv(L.camPos, 1, glm::value_ptr(cam.position));
            glUniform3f(L.fog, l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
            glUniform3fv(L.fogColor, 1, glm::value_ptr(Rgb(l.fogColor)));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            // Only unit 0 gets the repeating sampler. Unit 1 must stay free of one, as it would
            // override the atlas's compare mode.
            glBindSampler(0, samplerRepeat);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);  // clockwise front faces in our left-handed space
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            // Carried on from the opaque into the transparent items, since both use the same
            // program.
            const Material* bound = nullptr;
            for (uint32_t i : order) DrawItemLit(prepared[i], prepared[i].item->material.get(), bound);
            if (!transparent.empty()) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Transparent items still test against the solid ones but leave no depth, so one
                // does not hide another behind it.
                glDepthMask(GL_FALSE);
                for (const auto& t : transparent) DrawItemLit(prepared[t.second], prepared[t.second].item->material.get(), bound);
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
            }
            glBindSampler(0, 0);
            // The next camera draws its shadows into this same texture, which must not be bound
            // for reading at that time.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
        }
        // Comes after the items so that these shapes blend over them and are hidden by the depth
        // they left.
        DrawBillboardsAndLines(frame, cam, cs, tile);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
    }

    void Draw2DPass(const FrameDesc& frame, const Tile& tile, const Target& target) {
        uiVerts.clear();
        struct Batch {
            const Texture* tex;
            size_t first, count;
        };
        std::vector<Batch> batches;
        // All overlay commands are painted before the first UI command, so the UI ends up on top.
        for (const std::vector<Draw2D>* list : {&frame.overlay, &frame.ui}) {
            for (const Draw2D& cmd : *list) {
                const size_t before = uiVerts.size();
                const Texture* tex = AppendDraw2D(cmd, tile.pixelScale, uiVerts);
                const size_t added = uiVerts.size() - before;
                if (!added) continue;
                // Only neighbours with the same texture are merged, because painting order decides
                // what covers what.
                if (batches.empty() || batches.back().tex != tex) batches.push_back({tex, before, 0});
                batches.back().count += added;
            }
        }
        if (uiVerts.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.w, target.h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui.id);
        // The tile's place in the whole image. Every tile gets the same vertices, and this
        // rectangle selects its part.
        glUniform4f(uiScreen, float(tile.x), float(tile.y), float(tile.w), float(tile.h));
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(Vertex2D)), uiVerts.data(), GL_STREAM_DRAW);
        glBindSampler(0, samplerClamp);
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& b : batches) {
            glBindTexture(GL_TEXTURE_2D, Use(b.tex));
            glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
            ++stats.drawCalls;
            stats.triangles += int(b.count / 3);
        }
        glBindSampler(0, 0);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    /// Draws one tile of the frame into `out` (single-sampled, tile size).
    bool RenderTile(const FrameDesc& frame, const Tile& tile, float resScale, Target& out) {
        ++frameNo;
        // Multisampling from quality 2 on; `msaa` may still be 0 if the driver offers none.
        const int samples = frame.quality >= 2 ? msaa : 0;
        const int sw = std::max(1, int(std::lround(float(tile.w) * resScale)));
        const int sh = std::max(1, int(std::lround(float(tile.h) * resScale)));
        Target* sceneTarget = &out;
        // Without multisampling or scaling the scene goes straight into `out`, which saves a
        // buffer and a copy.
        if (samples > 0 || sw != tile.w || sh != tile.h) {
            if (!EnsureTarget(scene, sw, sh, samples)) return false;
            sceneTarget = &scene;
        }
        sceneSize = {sw, sh};

        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget->fbo);
        glViewport(0, 0, sw, sh);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Parts of the image that no camera covers stay black.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        std::vector<const CameraView*> cams;
        for (const CameraView& c : frame.cameras) cams.push_back(&c);
        // Lower depth draws first; cameras of equal depth keep their order in the frame.
        std::stable_sort(cams.begin(), cams.end(), [](const CameraView* a, const CameraView* b) { return a->depth < b->depth; });
        for (const CameraView* cam : cams) RenderCamera(frame, *cam, tile, *sceneTarget);

        if (sceneTarget != &out) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out.fbo);
            // GL does not allow resolving samples and changing size in one blit. The two do not
            // meet here: scaling is used at quality 0 and below, multisampling from 2 up.
            const bool same = sw == out.w && sh == out.h;
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, out.w, out.h, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        }
        // Runs after the resolve, so text and images are drawn at full resolution even when the
        // scene is not.
        Draw2DPass(frame, tile, out);
        glBindVertexArray(0);
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }

    void Render(const FrameDesc& frame) {
        stats = {};
        error.clear();
        // Returns without an error message; an empty frame leaves the earlier output in place.
        if (!ready || frame.width <= 0 || frame.height <= 0) return;
        if (!EnsureTarget(output, frame.width, frame.height, 0)) return;
        Prepare(frame);
        const Tile tile{frame.width, frame.height, 0, 0, frame.width, frame.height, 1.0f};
        // When the scene buffer cannot be made, the recorded output size stays as it was and
        // nothing is shown.
        if (!RenderTile(frame, tile, frame.quality <= 0 ? kLowQualityScale : 1.0f, output)) return;
        outW = frame.width;
        outH = frame.height;
        // Offscreen, the picture stays in `output` for ReadPixels and the default framebuffer is
        // not touched.
        if (!offscreen) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, output.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, outW, outH, 0, 0, outW, outH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        EvictUnused();
        // An error is reported through LastError, but the frame has already been drawn and shown.
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) error = "OpenGL error " + std::to_string(e) + " in a frame";
    }

    // Rows arrive bottom first, so both callers turn them over.
    static void ReadTarget(const Target& t, int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
        rgba.resize(size_t(w) * size_t(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }

    // Gives the last rendered frame with its top row first, or false while there is none.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
        if (!ready || !output.fbo || outW <= 0) return false;
        std::vector<uint8_t> raw;
        ReadTarget(output, 0, 0, outW, outH, raw);
        w = outW;
        h = outH;
        rgba.resize(raw.size());
        const size_t row = size_t(w) * 4;
        // With h = 3, row 0 is taken from raw row 2, row 1 from 1 and row 2 from 0.
        for (int y = 0; y < h; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(h - 1 - y) * row], row);
        return true;
    }

    bool Capture(const FrameDesc& frame, int scale, const std::string& path) {
        error.clear();
        if (!ready) return Fail("renderer not initialised");
        if (scale < 1 || frame.width <= 0 || frame.height <= 0)
            return Fail("capture of an empty frame or with scale " + std::to_string(scale));
        // RenderTile counts into `stats`. Restoring them at the end keeps the numbers those of the
        // last normal frame.
        const RenderStats keep = stats;
        const int fullW = frame.width * scale, fullH = frame.height * scale;
        // A caller's limit can only lower the driver's, and not below 16 pixels.
        const int tileMax = std::max(16, maxTile > 0 ? std::min(maxTile, glMaxTile) : glMaxTile);
        // Rounds up: 7680 pixels with tiles of 4096 need (7680 + 4095) / 4096 = 2 columns, the
        // last one 3584 wide.
        const int cols = (fullW + tileMax - 1) / tileMax, rows = (fullH + tileMax - 1) / tileMax;
        std::vector<uint8_t> image(size_t(fullW) * size_t(fullH) * 4);
        std::vector<uint8_t> raw;
        // A target of its own, so that a capture leaves `output` as it was and ReadPixels still
        // returns the last frame.
        Target target;
        Prepare(frame);
        bool ok = true;
        lastCaptureTiles = 0;
        for (int r = 0; r < rows && ok; ++r) {
            for (int c = 0; c < cols && ok; ++c) {
                Tile tile{fullW, fullH, c * tileMax, r * tileMax, 0, 0, float(scale)};
                tile.w = std::min(tileMax, fullW - tile.x);
                tile.h = std::min(tileMax, fullH - tile.y);
                // Drawn at full resolution whatever the quality, though quality still decides
                // shadows and multisampling. Edge tiles are smaller, so the target is rebuilt when
                // the size changes.
                ok = EnsureTarget(target, tile.w, tile.h, 0) && RenderTile(frame, tile, 1.0f, target);
                if (!ok) break;
                ++lastCaptureTiles;
                ReadTarget(target, 0, 0, tile.w, tile.h, raw);
                const size_t row = size_t(tile.w) * 4;
                // Copies each row to its place in the full image and turns the tile upright on the
                // way.
                for (int y = 0; y < tile.h; ++y)
                    std::memcpy(&image[(size_t(tile.y + y) * size_t(fullW) + size_t(tile.x)) * 4],
                                &raw[size_t(tile.h - 1 - y) * row], row);
            }
        }
        DeleteTarget(target);
        DeleteTarget(scene);  // sized for the tiles; the next frame makes its own
        stats = keep;
        // Checked only after the clean-up above, so a failed tile still releases the targets and
        // restores the stats.
        if (!ok) return false;
        return SavePng(path, image.data(), fullW, fullH, &error);
    }
};

GLRenderer::GLRenderer() : m(std::make_unique<Impl>()) {}
// The context should still be current here; without it the GL objects cannot be deleted, only
// forgotten.
GLRenderer::~GLRenderer() { m->Shutdown(); }
bool GLRenderer::Init(const RendererOptions& options) { return m->Init(options); }
void GLRenderer::Shutdown() { m->Shutdown(); }
void GLRenderer::Render(const FrameDesc& frame) { m->Render(frame); }
bool GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return m->ReadPixels(rgba, width, height);
}
bool GLRenderer::Capture(const FrameDesc& frame, int scale, const std::string& pngPath) {
    return m->Capture(frame, scale, pngPath);
}
// Refers to live data: the next Render resets it, so copy it to compare frames.
const RenderStats& GLRenderer::Stats() const { return m->stats; }
const std::string& GLRenderer::LastError() const { return m->error; }
// Negative values count as 0, which removes the limit. It takes effect at the next capture.
void GLRenderer::SetMaxTileSize(int pixels) { m->maxTile = std::max(pixels, 0); }
glm::ivec2 GLRenderer::SceneSize() const { return m->sceneSize; }
int GLRenderer::MsaaSamples() const { return m->msaa; }
// Tiles completed by the latest capture. After a failure it tells how many were done before it.
int GLRenderer::LastCaptureTiles() const { return m->lastCaptureTiles; }

}  // namespace eng
