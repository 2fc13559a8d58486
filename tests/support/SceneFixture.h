#pragma once
// The test fixture: the engine with null backends, an in-memory preference store, a manual clock
// (frames of a chosen length), a fixed random seed, log capture and input injection.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/SceneLoader.h"

namespace longshot::test {

using eng::Host;
using eng::HostOptions;

class SceneFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    /// Options used by SetUp; a test may change them and call Restart.
    HostOptions options;
    void Restart();
    /// Loads an empty scene, so every component of the current scene gets its OnDisable (every
    /// camera and renderer leaves the render layer's live lists) before the engine goes away.
    void LeaveScene();
    /// A fresh host for the next case of a table, after leaving the current scene cleanly.
    void Fresh();

    eng::Engine& engine() { return mHost->engine(); }
    Host& host() { return *mHost; }
    eng::LogCapture& log() { return *mLog; }

    /// Loads a scene from JSON text; fails the test when it does not load.
    void LoadString(const std::string& json, const std::string& label = "test.json");
    /// Loads a scene by name (assets/scenes/NAME.json) or file path.
    void Load(const std::string& nameOrPath);

    /// Runs `frames` frames of `dt` s each.
    void Step(int frames = 1, double dt = kDt);
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void StepSeconds(double seconds, double dt = kDt);
    /// Runs frames until `pred` holds or `maxSeconds` pass; returns whether it held.
    bool StepUntil(const std::function<bool()>& pred, double maxSeconds, double dt = kDt);

    eng::GameObject* Find(const std::string& path) { return engine().FindByPath(path); }
    template <class T>
    T* Get(const std::string& path) {
        eng::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }

    static constexpr double kDt = eng::kDefaultFrameStep;

private:
    std::unique_ptr<Host> mHost;
    std::unique_ptr<eng::LogCapture> mLog;
};

}  // namespace longshot::test
