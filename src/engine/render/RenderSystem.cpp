/*
 * Gathers the scene's cameras, meshes, lines, particles and lights into one FrameDesc and passes
 * it to the installed renderer. PostRender() has to run before EndFrame() in a frame: it builds
 * and renders into mLast, and EndFrame() then serves queued captures from mLast, building it on
 * the spot if PostRender() did not. The screen size and the current system are file-level state,
 * so the static accessors work without an instance.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/RenderComponents.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Defaults.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Transform.h"

namespace eng {
namespace {
RenderSystem* gCurrent = nullptr;
int gWidth = kDefaultScreenWidth, gHeight = kDefaultScreenHeight;
}  // namespace

RenderSystem::RenderSystem() { gCurrent = this; }
RenderSystem::~RenderSystem() {
    // With two systems alive the newer one is current, and destroying the older must not unset it.
    if (gCurrent == this) gCurrent = nullptr;
}

RenderSystem* RenderSystem::Current() { return gCurrent; }
int RenderSystem::ScreenWidth() { return gWidth; }
int RenderSystem::ScreenHeight() { return gHeight; }

void RenderSystem::SetScreenSize(int w, int h) {
    // The minimum of 1 keeps a zero height out of aspect ratios: SetScreenSize(1280, 0) stores
    // 1280 x 1.
    gWidth = std::max(1, w);
    gHeight = std::max(1, h);
}

FrameDesc RenderSystem::BuildFrame() const {
    FrameDesc f;
    f.width = gWidth;
    f.height = gHeight;
    f.quality = QualitySettings::GetQualityLevel();
    // The first active settings and sun of the scene light everything.
    if (auto* rs = RenderSettings::First(); rs && rs->enabled()) {
        f.light.ambient = rs->ambientLight;
        f.light.fog = rs->fog;
        f.light.fogColor = rs->fogColor;
        f.light.fogStart = rs->fogStartDistance;
        f.light.fogEnd = rs->fogEndDistance;
        f.light.skyTop = rs->skyTop;
        f.light.skyHorizon = rs->skyHorizon;
        f.light.groundColor = rs->groundColor;
    }
    if (auto* sun = Light::First(); sun && sun->isActiveAndEnabled()) {
        f.light.sunDirection = sun->transform().forward();
        f.light.sunColor = sun->color;
        f.light.sunIntensity = sun->intensity;
    }
    for (Camera* c : Camera::allCameras()) f.cameras.push_back(c->View());
    // Stable, so cameras of equal depth keep the order of allCameras(): depths 1, 0, 1 become 0,
    // 1, 1 with the two 1s unswapped.
    std::stable_sort(f.cameras.begin(), f.cameras.end(), [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
    f.items.reserve(MeshRenderer::All().size());
    for (MeshRenderer* r : MeshRenderer::All()) {
        DrawItem d;
        d.mesh = r->sharedMesh();
        d.material = r->sharedMaterial();
        d.model = r->transform().localToWorldMatrix();
        d.layer = static_cast<uint32_t>(r->gameObject().layer());
        d.castShadows = r->castShadows;
        // A renderer without a mesh adds no item; a null material is passed on and means white,
        // lit.
        if (d.mesh) f.items.push_back(std::move(d));
    }
    for (LineRenderer* l : LineRenderer::All()) {
        // Starting at 1 pairs a point with the one before it: 4 positions give 3 segments, 0 or 1
        // give none.
        for (size_t i = 1; i < l->positions.size(); ++i) {
            Vector3 a = l->positions[i - 1], b = l->positions[i];
            if (!l->useWorldSpace) {
                a = l->transform().TransformPoint(a);
                b = l->transform().TransformPoint(b);
            }
            f.lines.push_back({a, b, l->startColor, l->width});
        }
    }
    for (ParticleEmitter* p : ParticleEmitter::All()) p->AppendBillboards(f.billboards);
    // Runs last, so the decorator sees the whole scene; the test is needed because calling an
    // empty std::function throws.
    if (mDecorate) mDecorate(f);
    return f;
}

void RenderSystem::PostRender() {
    // A renderer that draws nothing gets no frame, unless a capture is waiting for this one.
    mBuiltThisFrame = false;
    if (!mRenderer || (!mRenderer->DrawsFrames() && mCaptures.empty())) return;
    mLast = BuildFrame();
    mBuiltThisFrame = true;
    mRenderer->Render(mLast);
}

void RenderSystem::EndFrame() {
    if (mCaptures.empty()) return;
    // Asked for after the frame was rendered (end-of-frame callbacks): capture the frame as it
    // was drawn, built now.
    if (!mBuiltThisFrame) mLast = BuildFrame();
    // Detached before the loop, so a request made while a capture runs waits in mCaptures for a
    // later frame instead of disturbing the iteration. A failed capture is logged and not retried.
    auto captures = std::move(mCaptures);
    mCaptures.clear();
    for (const Capture& c : captures) {
        if (mRenderer && mRenderer->Capture(mLast, c.scale, c.path)) Debug::Log("screenshot saved: " + c.path);
        else Debug::LogWarning("screenshot not saved: " + c.path + (mRenderer ? " (" + mRenderer->LastError() + ")" : ""));
    }
}

void RenderSystem::RequestCapture(const std::string& path, int scale) { mCaptures.push_back({path, std::max(1, scale)}); }

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    if (RenderSystem* r = RenderSystem::Current()) r->RequestCapture(path, superSize);
}

}  // namespace eng
