// The windowed run's frame loop on a manual clock: frames get the real time between them, paced
// at the target rate, and the time a scene switch takes stays out of the new scene's first frame.
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameLoop.h"
#include "engine/host/Host.h"
#include "engine/runtime/Time.h"

namespace {

/// Records the real time at each frame's start; a scene load "takes" two seconds of it.
class LoadTakesTime final : public eng::EngineSystem {
public:
    explicit LoadTakesTime(double& clock) : mClock(clock) {}
    std::vector<double> starts;
    void BeginFrame() override { starts.push_back(eng::Time::realtimeSinceStartup()); }
    void SceneLoaded(eng::Scene&) override { mClock += 2.0; }

private:
    double& mClock;
};

TEST(FrameLoop, TheLoadTimeOfASceneSwitchStaysOutOfTheNextFrame) {
    eng::Host host(eng::HostOptions{});
    double now = 100.0;
    LoadTakesTime probe(now);
    host.engine().AddSystem(&probe);
    ASSERT_TRUE(host.engine().LoadSceneFromString(R"({ "name": "A", "objects": [] })", "a.json"));

    longshot::FrameLoopHooks hooks;
    hooks.now = [&] { return now; };
    hooks.sleep = [&](double s) { now += s; };
    hooks.stop = [&](long long frames) {
        if (frames == 3) host.engine().RequestSceneLoad("Demo");  // switches at the end of frame 4
        return frames >= 8;
    };
    EXPECT_EQ(longshot::RunFrameLoop(host, hooks), 8);
    EXPECT_EQ(host.engine().activeScene().name(), "Demo");
    host.engine().RemoveSystem(&probe);

    ASSERT_EQ(probe.starts.size(), 8u);
    for (size_t i = 1; i < probe.starts.size(); ++i) {
        SCOPED_TRACE(i);
        const double step = probe.starts[i] - probe.starts[i - 1];
        EXPECT_LE(step, 1.0 / 60.0 + 1e-9) << "no frame carries the two seconds of loading";
        // Frames are paced at 60 a second, except the one right after the switch, which starts at once.
        if (i != 4) {
            EXPECT_NEAR(step, 1.0 / 60.0, 1e-9);
        }
    }
}

}  // namespace
