// Simulated frames per second of headless autoplay: mission 0 of the real "GamePlay" scene played
// from its load to the complete panel (opening fade, aim, shot, kill camera, panel).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/host/Host.h"
#include "engine/runtime/Log.h"
#include "game/autoplay/Autoplay.h"

namespace {

void BM_AutoplayMission0(benchmark::State& state) {
    eng::Debug::SetConsole(false);
    eng::Host host(eng::HostOptions{});
    long long frames = 0;
    for (auto _ : state) {
        autoplay::MissionResult result;
        std::string error;
        if (!autoplay::PlayMission(host, 0, eng::kDefaultFrameStep, result, error) || !result.complete) {
            const std::string why = error.empty() ? autoplay::ResultLine(result) : error;
            state.SkipWithError(why.c_str());
            break;
        }
        frames += result.frames;
    }
    host.engine().LoadSceneFromString(R"({"name": "Empty", "objects": []})", "empty.json");
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_mission"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayMission0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
BENCHMARK_MAIN();
