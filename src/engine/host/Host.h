#pragma once
// The engine with its systems (input, physics, UI, rendering, audio), as programs, tests and
// benchmarks run it. The backends are injected: a renderer, an audio mixer and a preference store
// chosen by whoever builds the host; without them it runs on null video, null audio and an
// in-memory store, which is what headless runs and tests use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/automation/FrameDriver.h"
#include "engine/runtime/Defaults.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/PlayerPrefs.h"

namespace eng {

class AudioSystem;
class IAudioMixer;
class NullMixer;
class IRenderer;
class NullRenderer;
class RenderSystem;

struct HostOptions {
    bool headless = true;
    int width = kDefaultScreenWidth;    ///< screen size in pixels
    int height = kDefaultScreenHeight;
    uint64_t seed = kDefaultSeed;
    std::string assetRoot;      ///< empty: the project's assets folder
    IRenderer* renderer = nullptr;  ///< null: a null renderer that keeps the last frame
    /// Makes the audio mixer; unset: the null mixer, stamped with game time.
    std::function<std::unique_ptr<IAudioMixer>()> mixer;
    /// Makes the preference store; unset: an in-memory store.
    std::function<std::unique_ptr<PrefsStore>()> prefs;
};

class Host final : public FrameDriver {
public:
    /// Returns the process state to a fresh start, checks that every registering layer made it
    /// into the program (aborts with their names otherwise) and builds the engine.
    explicit Host(const HostOptions& options);
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Engine& engine() override { return *mEngine; }
    RenderSystem& render();
    /// The null renderer when no other was given (headless runs and tests).
    NullRenderer* nullRenderer();
    const HostOptions& options() const { return mOptions; }
    AudioSystem& audio();
    /// The mixer the host installed.
    IAudioMixer& mixer();
    /// The installed mixer when it is the null mixer (headless runs, tests), else null.
    NullMixer* nullMixer();
    /// One frame of `dt` s of real time.
    void Frame(double dt) override;
    /// Runs before each frame (the desktop window pumps its events here) and after it (present).
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;
    /// Returns the process-wide state (statics, time, input, random, templates) to a fresh start.
    static void ResetProcessState(uint64_t seed);

private:
    struct Systems;
    HostOptions mOptions;
    std::unique_ptr<PrefsStore> mPrefs;
    std::unique_ptr<Engine> mEngine;
    std::unique_ptr<Systems> mSystems;
};

}  // namespace eng
