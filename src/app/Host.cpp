#include "app/Host.h"

#include "engine/backends/sqlite/SqlitePrefsStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/SceneLoader.h"
#include "engine/runtime/Statics.h"
#include "engine/runtime/Time.h"

namespace longshot {

struct Host::Systems {
    eng::InputSystem input;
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
    ResetProcessState(options.seed);
    if (!options.assetRoot.empty()) eng::SetAssetRoot(options.assetRoot);
    eng::Application::SetHeadless(options.headless);
    if (!options.prefsPath.empty() || !options.memoryPrefs) {
        const std::string path = options.prefsPath.empty()
                                     ? eng::SqlitePrefsStore::DefaultPath(eng::Application::productName())
                                     : options.prefsPath;
        mPrefs = std::make_unique<eng::SqlitePrefsStore>(path);
    } else {
        mPrefs = std::make_unique<eng::MemoryPrefsStore>();
    }
    eng::PlayerPrefs::SetStore(mPrefs.get());
    eng::Input::SetScreenSize(options.width, options.height);
    mEngine = std::make_unique<eng::Engine>();
    mSystems = std::make_unique<Systems>();
    mEngine->AddSystem(&mSystems->input);
}

Host::~Host() {
    mEngine.reset();
    mSystems.reset();
    eng::PlayerPrefs::SetStore(nullptr);
}

void Host::Frame(double dt) { mEngine->Frame(dt); }

}  // namespace longshot
