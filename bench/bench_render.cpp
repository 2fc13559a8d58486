// Frame time of the GL renderer on a city of a few thousand primitives at 1280x720, against a raw
// GL loop that issues the same draw calls (same meshes, same count) in the same process.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_render
//
// Each iteration renders one frame and waits for the GPU (glFinish), so the time is the whole
// frame. The median and 99th percentile of the frame times are reported per case, and a summary
// prints the renderer / raw ratio for every quality level.
#include "engine/host/Host.h"
#include "engine/backends/sdl_gl/GLRenderer.h"
#include "engine/backends/sdl_gl/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace eng;

// Draws a generated city and the game's own city offscreen at three quality levels, and the
// generated one again with plain GL calls. The cases share one GL environment, made on first use
// by Gl(), and one table, Results(), keyed by strings such as "renderer q1". TimeFrames does the
// measuring for every case and fills in the times; each case then adds its draw calls and
// triangles. BM_RawGL reads the renderer's entry for the same quality to learn how many draws to
// issue, so it has to run after BM_GLRenderer. At the end main pairs the entries by key, prints
// them, and releases the renderer and then the window.
constexpr int kWidth = 1280, kHeight = 720;

// Owns the window and the renderer that draws through its context. ok turns true only after both
// were created; until then error holds the reason. The renderer is declared after the window, so
// it is also destroyed before it.
struct Env {
    std::unique_ptr<Window> window;
    std::unique_ptr<GLRenderer> renderer;
    std::string error;
    bool ok = false;
};

// The lambda runs once, on the first call. A failure is kept as well: later calls return the same
// Env with ok false and do not try again.
Env& Gl() {
    static Env env = [] {
        Env e;
        e.window = std::make_unique<Window>();
        Window::Options o;
        o.title = "bench_render";
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        if (!e.window->Create(o)) {
            e.error = e.window->Error();
            return e;
        }
        e.renderer = std::make_unique<GLRenderer>();
        RendererOptions ro;
        ro.offscreen = true;
        if (!e.renderer->Init(ro)) {
            e.error = e.renderer->LastError();
            return e;
        }
        e.ok = true;
        return e;
    }();
    return env;
}

// --- The city -----------------------------------------------------------------------------------

glm::mat4 Box(glm::vec3 center, glm::vec3 size, float yawDeg = 0.0f) {
    // Scales first, then turns about the vertical axis, then moves, so size is measured along the
    // box's own axes and the yaw turns it about its own center.
    return glm::scale(glm::translate(glm::mat4(1.0f), center) * glm::mat4_cast(math::Euler(0, yawDeg, 0)), size);
}

/// Blocks of box buildings along a street grid, with roads, pavements, lamps, trees, cars and
/// people; seeded, so every run draws the same city.
FrameDesc MakeCity() {
    FrameDesc f;
    f.width = kWidth;
    f.height = kHeight;
    f.light.fog = true;
    f.light.fogStart = 150;
    f.light.fogEnd = 900;

    std::mt19937 rng(1234);
    // Every random value comes from the one rng, so adding, removing or reordering a call changes
    // everything generated after it, and times are then no longer comparable with earlier runs.
    const auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto mat = [](Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        return m;
    };
    std::vector<std::shared_ptr<Material>> facades = {mat({0.75f, 0.72f, 0.66f}), mat({0.55f, 0.57f, 0.6f}),
                                                      mat({0.7f, 0.55f, 0.45f}), mat({0.5f, 0.45f, 0.4f}),
                                                      mat({0.82f, 0.8f, 0.78f}), mat({0.4f, 0.45f, 0.52f})};
    auto road = mat({0.22f, 0.22f, 0.24f}), pavement = mat({0.55f, 0.55f, 0.53f}), lamp = mat({0.15f, 0.15f, 0.17f});
    auto leaves = mat({0.2f, 0.45f, 0.18f}), trunk = mat({0.35f, 0.25f, 0.15f}), skin = mat({0.8f, 0.6f, 0.5f});
    std::vector<std::shared_ptr<Material>> paints = {mat({0.7f, 0.1f, 0.1f}), mat({0.1f, 0.2f, 0.6f}),
                                                     mat({0.9f, 0.9f, 0.9f}), mat({0.1f, 0.1f, 0.1f})};
    // These four meshes are shared by all items. BM_RawGL keys its GL buffers by mesh pointer, so
    // sharing keeps it to four uploads at most.
    const auto cube = MakeCube(), cyl = MakeCylinder(), sphere = MakeSphere(), capsule = MakeCapsule();
    const auto add = [&](const std::shared_ptr<Mesh>& m, const std::shared_ptr<Material>& mt, glm::mat4 model) {
        f.items.push_back({m, mt, model, 0, true});
    };

    const int blocks = 10;
    const float blockSize = 40.0f, street = 12.0f, pitch = blockSize + street;
    // With blocks 40 wide and streets of 12 the pitch is 52 and half is 260, so block centers run
    // from -234 to 234 on both axes.
    const float half = blocks * pitch * 0.5f;
    // The slab is 1 thick and centered at -0.55, so its top lies at -0.05, just under the
    // pavements' underside at 0, and the two surfaces do not coincide.
    add(cube, road, Box({0, -0.55f, 0}, {blocks * pitch + 40, 1, blocks * pitch + 40}));
    for (int bz = 0; bz < blocks; ++bz) {
        for (int bx = 0; bx < blocks; ++bx) {
            const glm::vec3 c{-half + (bx + 0.5f) * pitch, 0, -half + (bz + 0.5f) * pitch};
            // The pavement is 44 wide on a pitch of 52, which leaves 8 units of road showing
            // between neighbours. Its top at 0.2 is the height the buildings stand on.
            add(cube, pavement, Box(c + glm::vec3(0, 0.1f, 0), {blockSize + 4, 0.2f, blockSize + 4}));
            // Buildings in a 3 x 3 arrangement inside the block, some with a structure on the roof.
            for (int i = 0; i < 9; ++i) {
                // Leaves about 15% of the lots empty.
                if (uni(0, 1) < 0.15f) continue;
                const float w = uni(8, 12), d = uni(8, 12), h = uni(8, 45);
                // i % 3 picks the column and i / 3 the row: i = 5 gives column 1, row 0, an offset
                // of (13, 0). Footprints are at most 12 on a spacing of 13, so buildings never
                // touch, and the outermost wall reaches 19, inside the block's half size of 20.
                const glm::vec3 p = c + glm::vec3(float(i % 3 - 1) * 13.0f, h * 0.5f + 0.2f, float(i / 3 - 1) * 13.0f);
                add(cube, facades[rng() % facades.size()], Box(p, {w, h, d}));
                // About half of the buildings get a roof structure; it is 2 high and centered 1
                // above the roof, so it rests on it.
                if (uni(0, 1) < 0.5f)
                    add(cube, facades[rng() % facades.size()], Box(p + glm::vec3(0, h * 0.5f + 1.0f, 0), {w * 0.4f, 2, d * 0.4f}));
            }
            // Street furniture along two sides.
            for (int k = 0; k < 4; ++k) {
                // Spreads four places evenly along the side: -15, -5, 5 and 15 from the block's
                // center.
                const float t = -blockSize * 0.5f + (float(k) + 0.5f) * blockSize / 4.0f;
                // 21.5 from the center puts the lamps outside the block but still on the pavement,
                // which ends at 22.
                const glm::vec3 edge = c + glm::vec3(t, 0, -blockSize * 0.5f - 1.5f);
                add(cyl, lamp, Box(edge + glm::vec3(0, 2.5f, 0), {0.15f, 2.5f, 0.15f}));
                add(sphere, lamp, Box(edge + glm::vec3(0, 5.1f, 0), {0.4f, 0.4f, 0.4f}));
                const glm::vec3 side = c + glm::vec3(-blockSize * 0.5f - 1.5f, 0, t);
                add(cyl, trunk, Box(side + glm::vec3(0, 1.2f, 0), {0.3f, 1.2f, 0.3f}));
                add(sphere, leaves, Box(side + glm::vec3(0, 3.2f, 0), {2.6f, 2.6f, 2.6f}));
            }
            // Cars and people.
            for (int k = 0; k < 2; ++k) {
                const glm::vec3 car = c + glm::vec3(uni(-18, 18), 0.75f, blockSize * 0.5f + 4.0f);
                add(cube, paints[rng() % paints.size()], Box(car, {4.2f, 1.3f, 1.8f}, uni(-5, 5)));
                add(cube, paints[rng() % paints.size()], Box(car + glm::vec3(0.2f, 0.95f, 0), {2.2f, 0.8f, 1.6f}));
                add(capsule, skin, Box(c + glm::vec3(uni(-20, 20), 0.9f, -blockSize * 0.5f - 2.5f), {0.5f, 0.9f, 0.5f}));
            }
        }
    }

    CameraView cam;
    // A rooftop on the edge of the city looking across it, as a sniper sees it without zoom.
    cam.position = {-40, 48, -half - 30};
    cam.rotation = math::LookRotation(glm::vec3(0, 5, 0) - cam.position);
    cam.fovDeg = 60;
    cam.nearZ = 0.3f;
    // The farthest corner of the road slab is about 655 units from the camera, so the far plane
    // cuts nothing off the city.
    cam.farZ = 1500;
    f.cameras = {cam};
    return f;
}

// Built once and never changed afterwards. BM_RawGL keeps pointers to its items, which stay valid
// because of that.
const FrameDesc& City() {
    static const FrameDesc city = MakeCity();
    return city;
}

/// The game's own city (assets/templates/City.json) as the render system builds it, seen from the
/// first rooftop vantage point at the eye height of the player rig.
const FrameDesc& GameCity() {
    // The host exists only while this lambda runs, so later cases work from the stored frame
    // description and not from a live scene. If loading fails, the stored frame has no cameras,
    // which is what BM_GLRendererGameCity checks for; the load is not tried again.
    static const FrameDesc frame = [] {
        eng::HostOptions o;
        o.width = kWidth;
        o.height = kHeight;
        eng::Host host(o);
        const std::string scene = R"({"name":"BenchCity","objects":[{"instance":"templates/City.json"},
            {"name":"View","tag":"MainCamera","components":[{"type":"Camera","farClipPlane":1000}]}]})";
        std::string error;
        FrameDesc f;
        if (!host.engine().LoadSceneFromString(scene, "bench_city.json", &error)) {
            std::fprintf(stderr, "bench_render: the city did not load: %s\n", error.c_str());
            return f;
        }
        GameObject* vantage = host.engine().FindByPath("City/PlayerPositions/PlayerPos_00");
        GameObject* view = host.engine().FindByPath("View");
        // If either object is not found, the view stays where the scene put it and the frame is
        // built from there.
        if (vantage && view) {
            view->transform().SetPosition(vantage->transform().position() + Vector3{0, 1.6f, 0});
            view->transform().SetRotation(vantage->transform().rotation());
        }
        // The view must be in place before this frame, and the draw list is taken after it, from a
        // scene that has been stepped once.
        host.Frame(1.0 / 60.0);
        f = host.render().BuildFrame();
        f.width = kWidth;
        f.height = kHeight;
        return f;
    }();
    return frame;
}

// --- Timing ------------------------------------------------------------------------------------

struct Result {
    // Figures of one case: the times come from TimeFrames, the counts from the last frame drawn.
    double medianMs = 0, p99Ms = 0;
    int drawCalls = 0, triangles = 0;
};

// Running a case again overwrites its entry. Indexing creates a missing entry, so code that asks
// whether a case has run must use find, as BM_RawGL and main do. References and iterators into a
// std::map stay valid when other cases add theirs.
std::map<std::string, Result>& Results() {
    static std::map<std::string, Result> r;
    return r;
}

// Calls frame once unmeasured and then once per iteration, handing each measured time to the
// library through SetIterationTime. That call is what UseManualTime relies on, so each case using
// this helper has to be registered with it.
template <typename Frame>
void TimeFrames(benchmark::State& state, const std::string& key, Frame&& frame) {
    frame();  // warm-up: uploads, shader compilation
    // Waits for the warm-up work to end, or it would be counted in the first measured frame.
    glFinish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        // GL calls may return before the GPU has done the work; without this wait the clock would
        // mostly show the cost of issuing commands.
        glFinish();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
    }
    // Without samples there is no element to index below.
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    Result& r = Results()[key];
    // For an even count this is the upper of the two middle values. With 40 frames the median is
    // index 20, and the 99th percentile is index 39 (39.6 cut down), which is the slowest frame.
    r.medianMs = ms[ms.size() / 2];
    r.p99Ms = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    state.counters["median_ms"] = r.medianMs;
    state.counters["p99_ms"] = r.p99Ms;
}

/// The GL environment, or null after marking the benchmark skipped when there is no context.
Env* GlOrSkip(benchmark::State& state) {
    Env& env = Gl();
    if (!env.ok) {
        state.SkipWithError(("no GL context: " + env.error).c_str());
        return nullptr;
    }
    return &env;
}

/// Times the renderer drawing `frame` under `key` and records the last frame's draw calls and
/// triangles (also as counters, with the items drawn). Returns the renderer's statistics.
const RenderStats& TimeRenderer(benchmark::State& state, Env& env, const FrameDesc& frame, const std::string& key) {
    TimeFrames(state, key, [&] { env.renderer->Render(frame); });
    const RenderStats& st = env.renderer->Stats();
    Result& r = Results()[key];
    r.drawCalls = st.drawCalls;
    r.triangles = st.triangles;
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["items_drawn"] = st.itemsDrawn;
    return st;
}

// --- The renderer ------------------------------------------------------------------------------

void BM_GLRenderer(benchmark::State& state) {
    Env* const env = GlOrSkip(state);
    if (!env) return;
    // A copy, since the quality is changed and the shared city must stay as it is. It is made
    // before timing starts.
    FrameDesc frame = City();
    frame.quality = int(state.range(0));
    // BM_RawGL and main build this same string to find the entry, so all three have to change
    // together.
    const std::string key = "renderer q" + std::to_string(frame.quality);
    const RenderStats& st = TimeRenderer(state, *env, frame, key);
    state.counters["items_culled"] = st.itemsCulled;
}

void BM_GLRendererGameCity(benchmark::State& state) {
    Env* const env = GlOrSkip(state);
    if (!env) return;
    FrameDesc frame = GameCity();
    if (frame.cameras.empty()) {
        state.SkipWithError("the game city has no camera (did it load?)");
        return;
    }
    frame.quality = int(state.range(0));
    const std::string key = "game city q" + std::to_string(frame.quality);
    TimeRenderer(state, *env, frame, key);
}

// --- The raw loop ------------------------------------------------------------------------------
// The same visible items with a minimal lit shader, one draw call each, into a framebuffer of the
// same size and sampling; the rest of the renderer's draw-call count (its shadow cascades) are
// depth-only draws of the same items into a depth texture of the same size.

const char* kRawVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMVP;
uniform mat4 uModel;
out vec3 vN;
void main() { vN = mat3(uModel) * aNormal; gl_Position = uMVP * vec4(aPos, 1.0); }
)";
// The light vector is almost of unit length, so brightness runs from 0.4 for faces turned away to
// about 1 for faces turned to the light. No shadow map is read.
const char* kRawFS = R"(#version 330 core
in vec3 vN;
uniform vec4 uColor;
out vec4 o;
void main() { o = vec4(uColor.rgb * (0.4 + 0.6 * max(dot(normalize(vN), vec3(-0.5, 0.8, -0.3)), 0.0)), 1.0); }
)";
// Writes no color; the depth value is still stored by the fixed depth stage.
const char* kRawDepthFS = R"(#version 330 core
void main() {}
)";

GLuint Program(const char* vs, const char* fs) {
    const auto sh = [](GLenum t, const char* src) {
        const GLuint s = glCreateShader(t);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint p = glCreateProgram(), v = sh(GL_VERTEX_SHADER, vs), f = sh(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked here and goes away when the program is
    // deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// Buffers of one mesh. A vao of 0 means not uploaded yet, and count is in indices, three to a
// triangle.
struct RawMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

/// The same box-against-frustum test the renderer uses, so both loops draw the same items.
bool Visible(const glm::mat4& vp, const DrawItem& it) {
    const Bounds& b = it.mesh->bounds;
    const glm::vec3 c = glm::vec3(it.model * glm::vec4(b.Center(), 1.0f)), e = b.Size() * 0.5f;
    glm::vec3 ext;
    // Taking absolute values of the matrix columns gives the half size of the world-aligned box
    // around the transformed one. A unit cube turned by 45 degrees grows from 0.5 to about 0.707
    // in x and z.
    for (int i = 0; i < 3; ++i)
        ext[i] = std::fabs(it.model[0][i]) * e.x + std::fabs(it.model[1][i]) * e.y + std::fabs(it.model[2][i]) * e.z;
    const glm::vec3 mn = c - ext, mx = c + ext;
    // glm stores columns first, so vp[column][row] is read across to collect the rows. Adding a
    // row to the last one or subtracting it gives the planes of -w <= x, y, z <= w.
    const glm::vec4 r0{vp[0][0], vp[1][0], vp[2][0], vp[3][0]}, r1{vp[0][1], vp[1][1], vp[2][1], vp[3][1]};
    const glm::vec4 r2{vp[0][2], vp[1][2], vp[2][2], vp[3][2]}, r3{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
    for (const glm::vec4& p : {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2}) {
        // Takes the box corner farthest along the plane's normal; if even that one is behind the
        // plane, the whole box is. Only the sign counts, so the planes need no normalizing. A box
        // near a frustum edge can pass without being in view.
        const glm::vec3 v{p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z};
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
}

void BM_RawGL(benchmark::State& state) {
    Env* const gl = GlOrSkip(state);
    if (!gl) return;
    Env& env = *gl;
    const int quality = int(state.range(0));
    const std::string key = "raw q" + std::to_string(quality);
    // Running only the raw cases through a filter leaves this entry missing, and the case is
    // skipped.
    const auto rendered = Results().find("renderer q" + std::to_string(quality));
    if (rendered == Results().end()) {
        state.SkipWithError("run BM_GLRenderer first (it gives the draw-call count to match)");
        return;
    }
    const FrameDesc& city = City();
    const CameraView& cam = city.cameras[0];
    // Quality 0 draws at 960 x 540 and is stretched to 1280 x 720 by the final blit.
    const float scale = quality <= 0 ? 0.75f : 1.0f;
    const int samples = quality >= 2 ? env.renderer->MsaaSamples() : 0;
    const int sw = int(kWidth * scale), sh = int(kHeight * scale);
    const glm::mat4 vp = ProjectionMatrix(cam, float(kWidth) / float(kHeight)) * ViewMatrix(cam);

    std::map<const Mesh*, RawMesh> meshes;
    std::vector<const DrawItem*> visible;
    for (const DrawItem& it : city.items) {
        if (!Visible(vp, it)) continue;
        visible.push_back(&it);
        RawMesh& m = meshes[it.mesh.get()];
        // Only the first visible item that uses a mesh uploads it.
        if (m.vao) continue;
        std::vector<float> v;
        for (size_t i = 0; i < it.mesh->positions.size(); ++i) {
            const glm::vec3 p = it.mesh->positions[i], n = it.mesh->normals[i];
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        // The index buffer binding is recorded in the vertex array, so this has to happen while
        // m.vao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(it.mesh->indices.size() * 4), it.mesh->indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // Each vertex is six floats, 24 bytes: the position at byte 0 and the normal at byte 12.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, (void*)0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, (void*)12);
        m.count = GLsizei(it.mesh->indices.size());
    }
    glBindVertexArray(0);
    // Returning here leaks nothing, since meshes are uploaded only for visible items. The depth
    // pass also takes a remainder by this size, so it must not be zero.
    if (visible.empty()) {
        state.SkipWithError("nothing of the city is in view");
        return;
    }

    // Colour + depth at the scene size and sampling, a single-sampled output, a shadow-sized depth texture.
    GLuint fbo, color, depth, outFbo, outColor, shadowFbo, shadowTex;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // With 0 samples this makes ordinary single-sampled storage, so one path serves every quality.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sw, sh);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sw, sh);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glGenFramebuffers(1, &outFbo);
    glGenRenderbuffers(1, &outColor);
    glBindRenderbuffer(GL_RENDERBUFFER, outColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, outColor);
    const int shadowW = 2048, shadowH = quality >= 2 ? 2048 : 1024;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowW, shadowH, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    // There is no color attachment to draw to. The setting belongs to the framebuffer bound at
    // this moment, shadowFbo.
    glDrawBuffers(1, &none);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const GLuint prog = Program(kRawVS, kRawFS), depthProg = Program(kRawVS, kRawDepthFS);
    const GLint uMVP = glGetUniformLocation(prog, "uMVP"), uModel = glGetUniformLocation(prog, "uModel");
    const GLint uColor = glGetUniformLocation(prog, "uColor"), dMVP = glGetUniformLocation(depthProg, "uMVP");
    // If the renderer made 5000 draws and 1800 items are visible, 3200 depth draws make up the
    // rest. If it made fewer draws than there are visible items, this is 0 and the raw loop issues
    // more than the renderer did.
    const int extraDraws = std::max(0, rendered->second.drawCalls - int(visible.size()));
    int draws = 0, triangles = 0;

    TimeFrames(state, key, [&] {
        // Reset per frame, so the totals describe one frame and not the sum over the warm-up and
        // all iterations.
        draws = triangles = 0;
        if (extraDraws > 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowW, shadowH);
            glEnable(GL_DEPTH_TEST);
            // glClear leaves depth untouched while depth writes are off, so they are enabled
            // before clearing.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glUseProgram(depthProg);
            for (int i = 0; i < extraDraws; ++i) {
                // Starts over at the first visible item when more draws are wanted than there are
                // items.
                const DrawItem& it = *visible[size_t(i) % visible.size()];
                const RawMesh& m = meshes[it.mesh.get()];
                glUniformMatrix4fv(dMVP, 1, GL_FALSE, glm::value_ptr(vp * it.model));
                glBindVertexArray(m.vao);
                glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
                triangles += m.count / 3;
                ++draws;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, sw, sh);
        glClearColor(0.6f, 0.7f, 0.9f, 1);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Triangles that appear clockwise on screen count as front faces and are kept; GL's
        // default is the opposite.
        glFrontFace(GL_CW);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(prog);
        for (const DrawItem* it : visible) {
            const RawMesh& m = meshes[it->mesh.get()];
            const Color c = it->material->color;
            glUniformMatrix4fv(uMVP, 1, GL_FALSE, glm::value_ptr(vp * it->model));
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it->model));
            glUniform4f(uColor, c.r, c.g, c.b, c.a);
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
            triangles += m.count / 3;
            ++draws;
        }
        // Keeps culling out of the next frame's depth pass, which sets no culling state itself.
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo);
        // Resolves the samples or stretches the smaller image. A multisampled source must be
        // blitted without scaling, which holds because samples are used only from quality 2 up,
        // where the scale is 1.
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, sw == kWidth ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
    });
    Result& r = Results()[key];
    r.drawCalls = draws;
    r.triangles = triangles;
    state.counters["draw_calls"] = draws;
    state.counters["triangles"] = triangles;

    for (auto& [mesh, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(1, &outFbo);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &outColor);
    glDeleteTextures(1, &shadowTex);
    glDeleteProgram(prog);
    glDeleteProgram(depthProg);
}

// The argument is the quality level. Cases run in the order they are registered, so this line has
// to stay above the one for BM_RawGL.
BENCHMARK(BM_GLRenderer)->Arg(0)->Arg(1)->Arg(2)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGL)->Arg(0)->Arg(1)->Arg(2)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLRendererGameCity)->Arg(0)->Arg(1)->Arg(2)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Asking for the size also builds the city, before any case runs.
    std::printf("city: %zu items\n", City().items.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-8s %11s %11s %11s %11s %13s %10s %7s\n", "quality", "gl median", "gl p99", "raw median", "raw p99",
                "draws gl/raw", "triangles", "ratio");
    for (int q = 0; q <= 2; ++q) {
        const auto g = Results().find("renderer q" + std::to_string(q)), r = Results().find("raw q" + std::to_string(q));
        // A row needs both sides, so a quality that was filtered out or skipped is left out of the
        // table.
        if (g == Results().end() || r == Results().end()) continue;
        // The ratio is renderer median over raw median: 6 ms against 4 ms prints 1.50x, and above
        // 1 the renderer is slower. The lower bound on the divisor avoids dividing by zero.
        std::printf("%-8d %9.2fms %9.2fms %9.2fms %9.2fms %6d/%-6d %10d %6.2fx\n", q, g->second.medianMs, g->second.p99Ms,
                    r->second.medianMs, r->second.p99Ms, g->second.drawCalls, r->second.drawCalls, g->second.triangles,
                    g->second.medianMs / std::max(r->second.medianMs, 1e-9));
    }
    for (int q = 0; q <= 2; ++q) {
        const auto g = Results().find("game city q" + std::to_string(q));
        if (g == Results().end()) continue;
        std::printf("game city (templates/City.json, %zu items) q%d: median %.2fms p99 %.2fms, %d draws, %d triangles\n",
                    GameCity().items.size(), q, g->second.medianMs, g->second.p99Ms, g->second.drawCalls, g->second.triangles);
    }
    // The renderer goes first, while the window and its context still exist. Resetting here also
    // keeps this work out of static destruction after main.
    Env& env = Gl();
    env.renderer.reset();
    env.window.reset();
    return 0;
}
