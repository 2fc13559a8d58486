/*
 * Assembles a running engine from the given options and takes it apart again. Construction resets
 * the process-wide state first, then installs the preference store, and then registers the systems
 * in the order input, physics, UI, rendering, audio. The engine and the systems are wired together
 * by plain pointers into objects the host owns, so the order of teardown matters as much as the
 * order of setup.
 */
#include "engine/host/Host.h"

#include <cstdlib>

#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/backends/null/NullRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Modules.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/runtime/Statics.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UISystem.h"

namespace eng {

// Allocated on the heap as one block, so the addresses given to the engine stay fixed until the
// host is destroyed.
struct Host::Systems {
    InputSystem input;
    PhysicsSystem physics;
    NullRenderer nullRenderer;
    RenderSystem render;
    UISystem ui;
    // Declared before the audio system, so it outlives it (and the engine's sources).
    std::unique_ptr<IAudioMixer> mixer;
    AudioSystem audio;
};

void Host::ResetProcessState(uint64_t seed) {
    TimeState::Get().Reset();
    Statics::ResetAll();
    Random::InitState(seed);
    Input::Reset();
    SceneBuilder::ClearTemplateCache();
    Application::ResetQuit();
}

Host::Host(const HostOptions& options) : mOptions(options) {
    // A build fault, not a run-time condition: components would be missing without a word.
    if (!Modules::Verify()) std::abort();
    // Must precede the setup below: Input::Reset puts the default screen size back, which would
    // undo SetScreenSize.
    ResetProcessState(options.seed);
    if (!options.assetRoot.empty()) SetAssetRoot(options.assetRoot);
    Application::SetHeadless(options.headless);
    // A factory that is unset and one that returns null both end in the in-memory store.
    mPrefs = options.prefs ? options.prefs() : nullptr;
    if (!mPrefs) mPrefs = std::make_unique<MemoryPrefsStore>();
    PlayerPrefs::SetStore(mPrefs.get());
    Input::SetScreenSize(options.width, options.height);
    mEngine = std::make_unique<Engine>();
    mSystems = std::make_unique<Systems>();
    mEngine->AddSystem(&mSystems->input);
    mEngine->AddSystem(&mSystems->physics);
    mEngine->AddSystem(&mSystems->ui);
    mSystems->render.SetScreenSize(options.width, options.height);
    mSystems->render.SetRenderer(options.renderer ? options.renderer : &mSystems->nullRenderer);
    mSystems->render.SetDecorator([](FrameDesc& f) { UISystem::CollectUi(f); });
    mEngine->AddSystem(&mSystems->render);
    mSystems->mixer = options.mixer ? options.mixer() : nullptr;
    if (!mSystems->mixer) mSystems->mixer = std::make_unique<NullMixer>();
    // Tests the actual type, so a NullMixer made by the caller's factory gets game time as well.
    if (auto* null = dynamic_cast<NullMixer*>(mSystems->mixer.get()))
        null->SetTimeSource([] { return Time::time(); });
    mSystems->audio.SetMixer(mSystems->mixer.get());
    mEngine->AddSystem(&mSystems->audio);
}

Host::~Host() {
    // The engine holds pointers to the systems and goes first; implicit member destruction would
    // run the other way round.
    mEngine.reset();
    mSystems.reset();
    // Detached before mPrefs is freed, which happens after this body.
    PlayerPrefs::SetStore(nullptr);
}

void Host::Frame(double dt) {
    if (beforeFrame) beforeFrame();
    mEngine->Frame(dt);
    if (afterFrame) afterFrame();
}

RenderSystem& Host::render() { return mSystems->render; }
// Depends on the option alone, whereas nullMixer looks at the installed object's type.
NullRenderer* Host::nullRenderer() { return mOptions.renderer ? nullptr : &mSystems->nullRenderer; }

AudioSystem& Host::audio() { return mSystems->audio; }
IAudioMixer& Host::mixer() { return *mSystems->mixer; }
NullMixer* Host::nullMixer() { return dynamic_cast<NullMixer*>(mSystems->mixer.get()); }

}  // namespace eng
