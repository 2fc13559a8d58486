#pragma once
// The engine with its systems and backends, as the game, the headless runner and the tests use it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/runtime/PlayerPrefs.h"

namespace eng {
class AudioSystem;
class IAudioMixer;
class NullMixer;
class IRenderer;
class NullRenderer;
class RenderSystem;
}  // namespace eng

namespace longshot {

struct HostOptions {
    bool headless = true;
    int width = 1280;
    int height = 720;
    std::string prefsPath;      ///< empty: an in-memory store (tests)
    bool memoryPrefs = true;    ///< false with an empty path: the user's data folder
    uint64_t seed = 12345;
    std::string assetRoot;      ///< empty: the project's assets folder
    eng::IRenderer* renderer = nullptr;  ///< null: a null renderer that keeps the last frame
};

class Host {
public:
    explicit Host(const HostOptions& options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    eng::Engine& engine() { return *mEngine; }
    eng::RenderSystem& render();
    /// The null renderer when no other was given (headless runs and tests).
    eng::NullRenderer* nullRenderer();
    const HostOptions& options() const { return mOptions; }
    eng::AudioSystem& audio();
    /// The mixer the host installed (null mixer when headless or without a device).
    eng::IAudioMixer& mixer();
    /// The installed mixer when it is the null mixer (headless runs, tests), else null.
    eng::NullMixer* nullMixer();
    /// One frame of `dt` s of real time.
    void Frame(double dt);
    /// Runs before each frame (the desktop window pumps its events here) and after it (present).
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;
    /// Returns the process-wide state (statics, time, input, random, templates) to a fresh start.
    static void ResetProcessState(uint64_t seed);

private:
    struct Systems;
    HostOptions mOptions;
    std::unique_ptr<eng::PrefsStore> mPrefs;
    std::unique_ptr<eng::Engine> mEngine;
    std::unique_ptr<Systems> mSystems;
};

}  // namespace longshot
