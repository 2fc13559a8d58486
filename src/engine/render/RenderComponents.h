#pragma once
// Scene-side rendering: cameras, mesh renderers with shared materials, the sun, scene-wide light
// and fog settings, lines and small particle bursts. The render system turns them into a FrameDesc
// every frame; the backend (GL or null) draws it.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace eng {

enum class ECameraClear { Skybox, SolidColor, Depth, Nothing };
enum class ELightType { Directional };

}  // namespace eng

ENG_ENUM_NAMES(eng::ECameraClear, {"Skybox", eng::ECameraClear::Skybox}, {"SolidColor", eng::ECameraClear::SolidColor},
               {"Depth", eng::ECameraClear::Depth}, {"Nothing", eng::ECameraClear::Nothing});
ENG_ENUM_NAMES(eng::ELightType, {"Directional", eng::ELightType::Directional});

namespace eng {

class Camera : public Behaviour {
    ENG_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;   ///< vertical, degrees
    float nearClipPlane = 0.3f;  ///< m
    float farClipPlane = 1000.0f;
    float depth = 0.0f;          ///< cameras draw in ascending depth
    ECameraClear clearFlags = ECameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    int cullingMask = -1;        ///< 32-bit layer mask
    Rect rect{0, 0, 1, 1};       ///< normalized viewport, origin bottom-left

    ~Camera() override;
    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled camera tagged "MainCamera".
    static Camera* main();
    /// Enabled cameras on active objects.
    static const std::vector<Camera*>& allCameras();
    /// Asks for one more rendering of this camera this frame (its view is in the frame anyway).
    void Render() { ++renderRequests; }
    int renderRequests = 0;

    CameraView View() const;
    /// Screen pixels (origin bottom-left) of the current screen size.
    Ray3 ScreenPointToRay(Vector2 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
};

/// A shared material asset (assets/materials/NAME.json: color, texture, tiling, unlit, transparent).
/// Materials are kept for the whole run, so a texture set on one shows everywhere it is used.
std::shared_ptr<Material> LoadMaterialAsset(const std::string& path);
/// The shared material for a colour and texture, made on first use.
std::shared_ptr<Material> SharedMaterial(Color color, const std::string& texture, Vector2 tiling = {1, 1}, bool unlit = false);
/// A primitive mesh by name: cube, sphere, capsule, cylinder, plane, quad (shared).
std::shared_ptr<Mesh> PrimitiveMesh(const std::string& name);

class MeshRenderer : public Behaviour {
    ENG_COMPONENT(MeshRenderer)
public:
    std::string mesh = "cube";      ///< primitive name
    Asset<Material> material;       ///< shared material asset; empty: `color` and `texture`
    Color color = Color::White();
    std::string texture;            ///< texture asset path for the colour material
    Vector2 tiling{1, 1};
    bool unlit = false;
    bool castShadows = true;

    ~MeshRenderer() override;
    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;
    /// The material drawn (shared: changing it changes every renderer that uses it).
    std::shared_ptr<Material> sharedMaterial() const { return mMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { mMaterial = std::move(m); }
    std::shared_ptr<Mesh> sharedMesh() const { return mMesh; }
    void SetMesh(std::shared_ptr<Mesh> m) { mMesh = std::move(m); }
    static const std::vector<MeshRenderer*>& All();

private:
    std::shared_ptr<Material> mMaterial;
    std::shared_ptr<Mesh> mMesh;
    void Resolve();
};

/// The sun: its object's forward is the way the light travels.
class Light : public Behaviour {
    ENG_COMPONENT(Light)
public:
    ELightType lightType = ELightType::Directional;  ///< "lightType" in scene files: "type" names the component
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    Light();
    ~Light() override;
    void Describe(Schema& s) override;
    /// The first light on an active object in scene order, enabled or not (the scene's sun).
    static Light* First();
};

/// Scene-wide ambient light, sky colours and fog.
class RenderSettings : public Behaviour {
    ENG_COMPONENT(RenderSettings)
public:
    Color ambientLight{0.42f, 0.45f, 0.5f, 1.0f};
    bool fog = true;
    Color fogColor{0.72f, 0.78f, 0.85f, 1.0f};
    float fogStartDistance = 80.0f;
    float fogEndDistance = 900.0f;
    Color skyTop{0.22f, 0.42f, 0.78f, 1.0f};
    Color skyHorizon{0.68f, 0.79f, 0.9f, 1.0f};
    Color groundColor{0.36f, 0.34f, 0.31f, 1.0f};
    RenderSettings();
    ~RenderSettings() override;
    void Describe(Schema& s) override;
    /// The first settings on an active object in scene order, enabled or not.
    static RenderSettings* First();
};

/// A polyline (bullet traces): consecutive positions joined by segments.
class LineRenderer : public Behaviour {
    ENG_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = false;
    Color startColor = Color::White();
    float width = 1.0f;  ///< pixels
    ~LineRenderer() override;
    void Describe(Schema& s) override;
    void SetPosition(int index, Vector3 p);
    static const std::vector<LineRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;
};

/// Camera-facing sprites flung out from the object: muzzle flashes, dust, blood, smoke, fire.
/// A burst is emitted each time the component becomes enabled; `rate` keeps emitting while on.
class ParticleEmitter : public Behaviour {
    ENG_COMPONENT(ParticleEmitter)
public:
    int burst = 12;
    float rate = 0.0f;       ///< particles per second while enabled
    float lifetime = 0.6f;   ///< s of game time
    float speed = 3.0f;      ///< m/s
    float spread = 30.0f;    ///< cone half-angle around the object's forward, degrees (180: sphere)
    float startSize = 0.3f;
    float endSize = 0.6f;
    Color startColor{1, 0.8f, 0.4f, 1};
    Color endColor{0.3f, 0.3f, 0.3f, 0};
    float gravity = 0.0f;    ///< m/s² downwards
    bool additive = false;
    std::string texture;     ///< empty: a soft round spot
    bool looping = false;

    ~ParticleEmitter() override;
    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Emit(int count);
    size_t ParticleCount() const { return mParticles.size(); }
    void AppendBillboards(std::vector<Billboard>& out) const;
    static const std::vector<ParticleEmitter*>& All();

private:
    struct Particle {
        Vector3 pos, vel;
        float age = 0, rot = 0;
    };
    std::vector<Particle> mParticles;
    float mCarry = 0;
    std::shared_ptr<Texture> mTexture;
};

class QualitySettings {
public:
    static int GetQualityLevel();
    /// 0 low, 1 medium, 2 high; applies from the next frame without reloading anything.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = false);
    static int count() { return 3; }
};

}  // namespace eng
