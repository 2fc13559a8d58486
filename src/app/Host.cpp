/*
 * Assembles an engine with its input, physics, UI, render and audio systems and keeps them alive
 * together. The constructor resets the process-wide state, picks a preference store, then gives
 * the render and audio systems their backends before adding them to the engine. The engine and
 * PlayerPrefs receive plain pointers to objects the host owns, so the order of teardown matters.
 * Because that state belongs to the process, building a second host resets it under the first.
 */
#include "app/Host.h"
#include "app/PersistentPrefs.h"

#include "engine/audio/AudioSystem.h"
#include "engine/backends/null/NullMixer.h"
#include "engine/backends/null/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/backends/openal/AudioMixerFactory.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/runtime/Statics.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UISystem.h"

namespace longshot {

// Lives in one heap block, so the addresses handed to the engine stay fixed for the host's life.
struct Host::Systems {
    eng::InputSystem input;
    eng::PhysicsSystem physics;
    eng::NullRenderer nullRenderer;
    eng::RenderSystem render;
    eng::UISystem ui;
    // Declared before the audio system, so it outlives it (and the engine's sources).
    std::unique_ptr<eng::IAudioMixer> mixer;
    eng::AudioSystem audio;
};

void Host::ResetProcessState(uint64_t seed) {
    eng::TimeState::Get().Reset();
    eng::Statics::ResetAll();
    eng::Random::InitState(seed);
    eng::Input::Reset();
    eng::SceneBuilder::ClearTemplateCache();
    eng::Application::ResetQuit();
}

Host::Host(const HostOptions& options) : mOptions(options) {
    // Runs first, so the settings below are applied on top of the fresh state and are not wiped by
    // it.
    ResetProcessState(options.seed);
    if (!options.assetRoot.empty()) eng::SetAssetRoot(options.assetRoot);
    eng::Application::SetHeadless(options.headless);
    // A path wins over memoryPrefs. With no path, memoryPrefs set gives the in-memory store, and
    // cleared gives the store at the default place.
    if (!options.prefsPath.empty() || !options.memoryPrefs) {
        mPrefs = OpenPersistentPrefs(options.prefsPath);
    } else {
        mPrefs = std::make_unique<eng::MemoryPrefsStore>();
    }
    eng::PlayerPrefs::SetStore(mPrefs.get());
    eng::Input::SetScreenSize(options.width, options.height);
    mEngine = std::make_unique<eng::Engine>();
    mSystems = std::make_unique<Systems>();
    mEngine->AddSystem(&mSystems->input);
    mEngine->AddSystem(&mSystems->physics);
    mEngine->AddSystem(&mSystems->ui);
    mSystems->render.SetScreenSize(options.width, options.height);
    mSystems->render.SetRenderer(options.renderer ? options.renderer : &mSystems->nullRenderer);
    mSystems->render.SetDecorator([](eng::FrameDesc& f) { eng::UISystem::CollectUi(f); });
    mEngine->AddSystem(&mSystems->render);
    mSystems->mixer = eng::CreateAudioMixer(options.headless);
    // The cast gives null for a real mixer, which is then left alone; the null mixer takes its
    // time from the engine's clock.
    if (auto* null = dynamic_cast<eng::NullMixer*>(mSystems->mixer.get()))
        null->SetTimeSource([] { return eng::Time::time(); });
    mSystems->audio.SetMixer(mSystems->mixer.get());
    mEngine->AddSystem(&mSystems->audio);
}

Host::~Host() {
    // The engine goes first because it points at the systems; the members' own order would destroy
    // the systems before it. PlayerPrefs then lets go of the store, which is freed after this body
    // ends.
    mEngine.reset();
    mSystems.reset();
    eng::PlayerPrefs::SetStore(nullptr);
}

void Host::Frame(double dt) {
    if (beforeFrame) beforeFrame();
    mEngine->Frame(dt);
    if (afterFrame) afterFrame();
}

eng::RenderSystem& Host::render() { return mSystems->render; }
eng::NullRenderer* Host::nullRenderer() {
    // The built-in null renderer exists in either case, but it gets no frames when the caller
    // supplied a renderer, so null is returned then.
    return mOptions.renderer ? nullptr : &mSystems->nullRenderer;
}

eng::AudioSystem& Host::audio() { return mSystems->audio; }
eng::IAudioMixer& Host::mixer() { return *mSystems->mixer; }
eng::NullMixer* Host::nullMixer() { return dynamic_cast<eng::NullMixer*>(mSystems->mixer.get()); }

}  // namespace longshot
