/*
 * Holds the scene-side state that rendering reads: components describe their fields to a schema
 * and keep themselves in one static list per type, which the static accessors hand out. Cameras,
 * mesh renderers, lines and emitters join on enable and leave on disable, while lights and
 * settings stay listed from construction to destruction. Mesh renderers resolve their names into
 * cached meshes and shared materials, with textures coming through the asset loader. Emitters
 * simulate their particles in Update and later turn them into billboards.
 */
#include "engine/render/RenderComponents.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

namespace eng {

ENG_REGISTER(Camera);
ENG_REGISTER(MeshRenderer);
ENG_REGISTER(Light);
ENG_REGISTER(RenderSettings);
ENG_REGISTER(LineRenderer);
ENG_REGISTER(ParticleEmitter);

namespace {

// Keeps the list free of duplicates, which matters because an emitter's "Play" runs OnEnable again
// while it is already listed.
template <class T>
void AddLive(std::vector<T*>& list, T* t) {
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}
// Does nothing when the pointer is absent, so a destructor can run after OnDisable has already
// removed the component.
template <class T>
void RemoveLive(std::vector<T*>& list, T* t) {
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

/// The live list of one component type (enabled ones, or every one, as each type keeps it).
template <class T>
std::vector<T*>& Live() {
    // One vector per component type, shared by the whole process rather than owned by an engine;
    // FirstActive therefore checks ownership itself.
    static std::vector<T*> v;
    return v;
}

/// The first of `all` whose object is active, in scene order (a walk's FindObjectOfType).
template <class T>
T* FirstActive(const std::vector<T*>& all) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    std::vector<GameObject*> objects;
    // Enabled state is not tested here, only that the object is active and belongs to the current
    // engine. List order does not matter, since the engine picks the first in scene order.
    for (T* t : all)
        if (t->gameObject().activeInHierarchy() && engine->Owns(&t->gameObject()))
            objects.push_back(&t->gameObject());
    GameObject* first = engine->FirstInSceneOrder(objects);
    return first ? first->GetComponent<T>() : nullptr;
}

std::shared_ptr<Texture> LoadTextureAsset(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& loader = AssetLoader<Texture>::Get();
    // Installed on first use, and only if no texture loader has been set; one set earlier stays in
    // place.
    if (!loader) {
        loader = [](const std::string& p) -> std::shared_ptr<Texture> {
            std::string error;
            std::shared_ptr<Texture> t = LoadTexturePng(AssetPath(p), &error);
            if (!t) Debug::LogWarning("Texture \"" + p + "\" could not be loaded: " + error);
            else t->name = p;
            return t;
        };
    }
    return AssetLoader<Texture>::Load(path);
}

// The initialiser runs during static initialisation, so material references can be loaded without
// any function here being called first. The constant itself carries no information.
const bool kMaterialLoader = [] {
    AssetLoader<Material>::Get() = [](const std::string& p) { return LoadMaterialAsset(p); };
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------

void Camera::Describe(Schema& s) {
    s.Field("fieldOfView", fieldOfView);
    s.Field("nearClipPlane", nearClipPlane);
    s.Field("farClipPlane", farClipPlane);
    s.Field("depth", depth);
    s.Field("clearFlags", clearFlags);
    s.Field("backgroundColor", backgroundColor);
    s.Field("cullingMask", cullingMask);
    s.Field("rect", rect);
}

// The live lists hold every enabled component; a scene torn down without disable callbacks (engine
// shutdown) must not leave its components in them, so each also leaves its list when destroyed.
Camera::~Camera() { RemoveLive(Live<Camera>(), this); }
void Camera::OnEnable() { AddLive(Live<Camera>(), this); }
void Camera::OnDisable() { RemoveLive(Live<Camera>(), this); }

Camera* Camera::main() {
    // The list is in order of enabling, so with several tagged cameras the one enabled earliest
    // wins, and disabling and re-enabling it moves it to the back.
    for (Camera* c : Live<Camera>())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Live<Camera>(); }

// Takes a snapshot of the transform and settings; later changes to the camera do not reach a view
// already returned.
CameraView Camera::View() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fovDeg = fieldOfView;
    v.nearZ = nearClipPlane;
    v.farZ = farClipPlane;
    switch (clearFlags) {
        case ECameraClear::Skybox: v.clear = EClear::Sky; break;
        case ECameraClear::SolidColor: v.clear = EClear::Color; break;
        case ECameraClear::Depth: v.clear = EClear::DepthOnly; break;
        case ECameraClear::Nothing: v.clear = EClear::Nothing; break;
    }
    v.clearColor = backgroundColor;
    v.viewport = {rect.x, rect.y, rect.width, rect.height};
    // The default mask of -1 becomes 0xFFFFFFFF, with every layer bit set.
    v.cullingMask = static_cast<uint32_t>(cullingMask);
    v.depth = depth;
    return v;
}

Ray3 Camera::ScreenPointToRay(Vector2 screen) const {
    // The eng:: prefix is needed: the plain name would find this member function instead of the
    // free one.
    return eng::ScreenPointToRay(View(), RenderSystem::ScreenWidth(), RenderSystem::ScreenHeight(), screen);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return eng::WorldToScreenPoint(View(), RenderSystem::ScreenWidth(), RenderSystem::ScreenHeight(), world);
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<Material> LoadMaterialAsset(const std::string& path) {
    std::ifstream in(AssetPath(path));
    if (!in) {
        Debug::LogWarning("Material \"" + path + "\" could not be opened");
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    try {
        j = Json::parse(ss.str());
    } catch (const std::exception& e) {
        Debug::LogWarning("Material \"" + path + "\" is not valid JSON: " + e.what());
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->name = path;
    FieldContext& ctx = LiveFieldContext();
    // Keys absent from the file leave the material's defaults as they are, so a file needs to name
    // only what differs.
    if (j.contains("color")) Codec<Color>::Read(j["color"], m->color, ctx);
    if (j.contains("tiling")) Codec<Vector2>::Read(j["tiling"], m->tiling, ctx);
    if (j.contains("texture") && j["texture"].is_string()) m->mainTexture = LoadTextureAsset(j["texture"].get<std::string>());
    m->unlit = j.value("unlit", false);
    m->transparent = j.value("transparent", false);
    return m;
}

// Builds a text key from the arguments and returns the cached material if that key was seen
// before. Colours that agree to four decimals and tilings that agree to three share one material,
// which keeps the exact values of the first request. The static cache holds a reference, so
// entries live until the process ends, and editing a returned material affects every later caller
// with the same key.
std::shared_ptr<Material> SharedMaterial(Color color, const std::string& texture, Vector2 tiling, bool unlit) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    char key[256];
    std::snprintf(key, sizeof key, "%.4f,%.4f,%.4f,%.4f|%.3f,%.3f|%d|", static_cast<double>(color.r),
                  static_cast<double>(color.g), static_cast<double>(color.b), static_cast<double>(color.a),
                  static_cast<double>(tiling.x), static_cast<double>(tiling.y), unlit ? 1 : 0);
    const std::string k = key + texture;
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    auto m = std::make_shared<Material>();
    m->name = k;
    m->color = color;
    m->mainTexture = LoadTextureAsset(texture);
    m->tiling = tiling;
    m->unlit = unlit;
    // Transparency follows from the colour's alpha alone: 0.5 makes the material transparent, 1
    // does not, whatever alpha the texture has.
    m->transparent = color.a < 0.999f;
    cache[k] = m;
    return m;
}

std::shared_ptr<Mesh> PrimitiveMesh(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "cube") m = MakeCube();
    else if (name == "sphere") m = MakeSphere();
    else if (name == "capsule") m = MakeCapsule();
    else if (name == "cylinder") m = MakeCylinder();
    else if (name == "plane") m = MakePlane();
    else if (name == "quad") m = MakeQuad();
    // An unknown name is not cached and returns null, which MeshRenderer::Resolve relies on to
    // warn and fall back to the cube.
    if (m) cache[name] = m;
    return m;
}

void MeshRenderer::Describe(Schema& s) {
    s.Field("mesh", mesh);
    s.Field("material", material);
    s.Field("color", color);
    s.Field("texture", texture);
    s.Field("tiling", tiling);
    s.Field("unlit", unlit);
    s.Field("castShadows", castShadows);
}

// Turns the described fields into the mesh and material that are drawn. A set material asset takes
// precedence, and then colour, texture, tiling and unlit are ignored. Both members are
// overwritten, including anything passed to the setters earlier; changing the fields afterwards
// has no effect until this runs again.
void MeshRenderer::Resolve() {
    mMesh = PrimitiveMesh(mesh);
    if (!mMesh) {
        Debug::LogWarning("MeshRenderer on \"" + gameObject().Path() + "\": unknown mesh \"" + mesh + "\", a cube is drawn");
        mMesh = PrimitiveMesh("cube");
    }
    mMaterial = material ? material.ptr : SharedMaterial(color, texture, tiling, unlit);
}

void MeshRenderer::Awake() { Resolve(); }
void MeshRenderer::OnEnable() {
    // Resolves only when there is no mesh yet, so a mesh or material set by code survives being
    // disabled and enabled again.
    if (!mMesh) Resolve();
    AddLive(Live<MeshRenderer>(), this);
}
void MeshRenderer::OnDisable() { RemoveLive(Live<MeshRenderer>(), this); }
MeshRenderer::~MeshRenderer() { RemoveLive(Live<MeshRenderer>(), this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Live<MeshRenderer>(); }

// Registers in the constructor instead of OnEnable, so that First can also find a disabled light.
// No duplicate check is needed, as construction happens once per object.
Light::Light() { Live<Light>().push_back(this); }
Light::~Light() { RemoveLive(Live<Light>(), this); }
Light* Light::First() { return FirstActive(Live<Light>()); }
RenderSettings::RenderSettings() { Live<RenderSettings>().push_back(this); }
RenderSettings::~RenderSettings() { RemoveLive(Live<RenderSettings>(), this); }
RenderSettings* RenderSettings::First() { return FirstActive(Live<RenderSettings>()); }

void Light::Describe(Schema& s) {
    s.Field("lightType", lightType);
    s.Field("color", color);
    s.Field("intensity", intensity);
    s.Field("shadows", shadows);
}

void RenderSettings::Describe(Schema& s) {
    s.Field("ambientLight", ambientLight);
    s.Field("fog", fog);
    s.Field("fogColor", fogColor);
    s.Field("fogStartDistance", fogStartDistance);
    s.Field("fogEndDistance", fogEndDistance);
    s.Field("skyTop", skyTop);
    s.Field("skyHorizon", skyHorizon);
    s.Field("groundColor", groundColor);
}

void LineRenderer::Describe(Schema& s) {
    s.Field("positions", positions);
    s.Field("useWorldSpace", useWorldSpace);
    s.Field("startColor", startColor);
    s.Field("width", width);
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0) return;
    // Grows the list to reach the index: index 3 on an empty line gives four positions, the first
    // three default-constructed. Negative indices are ignored, and the list never shrinks here.
    if (static_cast<size_t>(index) >= positions.size()) positions.resize(static_cast<size_t>(index) + 1);
    positions[static_cast<size_t>(index)] = p;
}

void LineRenderer::OnEnable() { AddLive(Live<LineRenderer>(), this); }
void LineRenderer::OnDisable() { RemoveLive(Live<LineRenderer>(), this); }
LineRenderer::~LineRenderer() { RemoveLive(Live<LineRenderer>(), this); }
const std::vector<LineRenderer*>& LineRenderer::All() { return Live<LineRenderer>(); }

void ParticleEmitter::Describe(Schema& s) {
    s.Field("burst", burst);
    s.Field("rate", rate);
    s.Field("lifetime", lifetime);
    s.Field("speed", speed);
    s.Field("spread", spread);
    s.Field("startSize", startSize);
    s.Field("endSize", endSize);
    s.Field("startColor", startColor);
    s.Field("endColor", endColor);
    s.Field("gravity", gravity);
    s.Field("additive", additive);
    s.Field("texture", texture);
    s.Field("looping", looping);
    // Playing is the same as enabling: it emits another burst and leaves the particles already in
    // flight alone.
    s.Method("Play", &ParticleEmitter::OnEnable);
}

void ParticleEmitter::OnEnable() {
    AddLive(Live<ParticleEmitter>(), this);
    // The loaded texture is kept across disabling; if loading gave null, the next enable tries
    // again.
    if (!texture.empty() && !mTexture) mTexture = LoadTextureAsset(texture);
    Emit(burst);
}

void ParticleEmitter::OnDisable() {
    RemoveLive(Live<ParticleEmitter>(), this);
    // Particles vanish at once on disable instead of living out their time.
    mParticles.clear();
}
ParticleEmitter::~ParticleEmitter() { RemoveLive(Live<ParticleEmitter>(), this); }

// Adds up to `count` particles at the object's current position. They are stored in world space,
// so they do not follow the object once emitted.
void ParticleEmitter::Emit(int count) {
    const Vector3 origin = transform().position();
    const Quaternion rot = transform().rotation();
    // An emitter holds at most 512 particles and drops the excess: with 500 alive, a request for
    // 20 adds 12. Zero or negative counts add nothing.
    for (int i = 0; i < count && mParticles.size() < 512; ++i) {
        // A direction inside the cone around forward.
        const float yaw = Random::Range(-spread, spread), pitch = Random::Range(-spread, spread);
        // Yaw and pitch are drawn independently around +z, then turned by the object's rotation
        // into world space.
        const Vector3 dir = rot * (math::Euler(pitch, yaw, 0) * Vector3{0, 0, 1});
        Particle p;
        p.pos = origin;
        // Each particle gets 60 to 100 percent of the speed, so 3 m/s gives 1.8 to 3 and the burst
        // does not spread as a shell.
        p.vel = dir * speed * Random::Range(0.6f, 1.0f);
        p.rot = Random::Range(0.0f, 360.0f);
        mParticles.push_back(p);
    }
}

void ParticleEmitter::Update() {
    const float dt = Time::deltaTime();
    for (Particle& p : mParticles) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts in the first step: from rest,
        // gravity 10 over 0.1 s gives -1 m/s and a move of -0.1 m.
        p.vel.y -= gravity * dt;
        p.pos += p.vel * dt;
    }
    // Expired particles go before new ones are emitted. This frees room under the cap, lets the
    // looping test below see an empty list, and leaves new particles at age zero until the next
    // update.
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(), [this](const Particle& p) { return p.age >= lifetime; }),
                     mParticles.end());
    if (rate > 0) {
        // Carries the fraction of a particle over to the next frame, so the average rate does not
        // depend on frame length. At rate 10 and 0.25 s per frame, 2.5 emits 2 and keeps 0.5; the
        // next frame reaches 3 and emits 3.
        mCarry += rate * dt;
        const int n = static_cast<int>(mCarry);
        mCarry -= static_cast<float>(n);
        Emit(n);
    } else if (looping && mParticles.empty()) {
        Emit(burst);
    }
}

void ParticleEmitter::AppendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : mParticles) {
        // Fraction of life passed, which blends size and colour from start to end: sizes 0.3 and
        // 0.6 at half life give 0.45. A lifetime of zero or less takes the end values and avoids
        // the division.
        const float k = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
        Billboard b;
        b.pos = p.pos;
        b.size = startSize + (endSize - startSize) * k;
        b.rotation = p.rot;
        b.color = Color(startColor.r + (endColor.r - startColor.r) * k, startColor.g + (endColor.g - startColor.g) * k,
                        startColor.b + (endColor.b - startColor.b) * k, startColor.a + (endColor.a - startColor.a) * k);
        b.tex = mTexture;
        b.additive = additive;
        out.push_back(b);
    }
}

const std::vector<ParticleEmitter*>& ParticleEmitter::All() { return Live<ParticleEmitter>(); }

namespace {
// One level for the whole process, starting at medium.
int gQuality = 1;
}
int QualitySettings::GetQualityLevel() { return gQuality; }
// Out-of-range levels are pulled to the nearest valid one, so 5 becomes 2. The second argument is
// ignored.
void QualitySettings::SetQualityLevel(int level, bool) { gQuality = std::clamp(level, 0, 2); }

}  // namespace eng
