// Frames per second of the headless loop and scene load time of the runtime.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/host/Host.h"
#include "engine/runtime/Runtime.h"

namespace {

// Times headless frames and scene loads with Google Benchmark. Both benchmarks run on JSON text
// generated by SceneJson, whose components name the Spinner type registered here.
class Spinner : public eng::Behaviour {
    ENG_COMPONENT(Spinner)
public:
    float speed = 45.0f;
    void Describe(eng::Schema& s) override { s.Field("speed", speed); }
    void Update() override { transform().Rotate(eng::Vector3{0, speed * eng::Time::deltaTime(), 0}); }
};
ENG_REGISTER(Spinner);

std::string SceneJson(int objects) {
    std::ostringstream s;
    s << R"({ "name": "Bench", "objects": [)";
    for (int i = 0; i < objects; ++i) {
        // JSON allows no trailing comma, so the separator goes before each object but the first.
        if (i) s << ",";
        // Objects fill rows of 50 along x: number 123 sits at (23, 0, 2) with speed (123 % 7) * 10
        // = 40.
        s << R"({ "name": "O)" << i << R"(", "tag": "Enemy", "transform": { "position": [)" << i % 50 << ", 0, "
          << i / 50 << R"(] }, "components": [ { "type": "Spinner", "speed": )" << (i % 7) * 10 << " } ] }";
    }
    s << "] }";
    return s.str();
}

void BM_HeadlessFrame_1000Updating(benchmark::State& state) {
    eng::Debug::SetConsole(false);
    eng::Host host(eng::HostOptions{});
    host.engine().LoadSceneFromString(SceneJson(1000), "bench");
    // One frame runs untimed, so first-frame work stays out of the figure.
    host.Frame(1.0 / 60);
    for (auto _ : state) host.Frame(1.0 / 60);
    // kIsRate divides the iteration count by the measured time, giving frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrame_1000Updating)->Unit(benchmark::kMicrosecond);

void BM_SceneLoad_2000Objects(benchmark::State& state) {
    eng::Debug::SetConsole(false);
    eng::Host host(eng::HostOptions{});
    // Built once outside the loop, so only loading is timed.
    const std::string json = SceneJson(2000);
    for (auto _ : state) {
        if (!host.engine().LoadSceneFromString(json, "bench")) state.SkipWithError("load failed");
    }
    // A plain value, to be kept equal to the count given to SceneJson.
    state.counters["objects"] = 2000;
}
BENCHMARK(BM_SceneLoad_2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
