// Costs of the framework per frame: raising a bus event that 10 components listen to, and one step
// of 100 running tweens (world-position, UI-position and scale tweens with different eases), the
// step alone and as the difference between headless frames with and without the tweens.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/host/Host.h"
#include "engine/runtime/Runtime.h"
#include "game/core/OrvexEvents.h"
#include "game/core/OrvexTweener.h"

namespace {

class BenchListener : public eng::Behaviour {
    ENG_COMPONENT(BenchListener)
public:
    static OrvexEvent event;
    long long heard = 0;
    void OnEnable() override { event.Subscribe<&BenchListener::Heard>(this); }
    void OnDisable() override { event.Unsubscribe<&BenchListener::Heard>(this); }
    void Heard(const OrvexSender& sender, const OrvexEventArgs&) {
        if (const auto* text = std::get_if<std::string>(&sender)) heard += static_cast<long long>(text->size());
    }
};
OrvexEvent BenchListener::event;
ENG_REGISTER(BenchListener);

std::string ListenerScene(int listeners) {
    std::ostringstream s;
    s << R"({"name": "BenchBus", "objects": [)";
    for (int i = 0; i < listeners; ++i) s << (i ? "," : "") << R"({"name": "L)" << i << R"(", "components": [{"type": "BenchListener"}]})";
    s << "]}";
    return s.str();
}

void BM_RaiseEvent_10Subscribers(benchmark::State& state) {
    eng::Debug::SetConsole(false);
    BenchListener::event.Clear();  // a host that went away left its listeners behind
    eng::Host host(eng::HostOptions{});
    std::string error;
    if (!host.engine().LoadSceneFromString(ListenerScene(10), "bench", &error)) state.SkipWithError(error.c_str());
    if (BenchListener::event.SubscriberCount() != 10) state.SkipWithError("not 10 subscribers");
    const std::string click = "Click";
    for (auto _ : state) BenchListener::event.Raise(click);
    state.counters["subscribers"] = 10;
}
BENCHMARK(BM_RaiseEvent_10Subscribers)->Unit(benchmark::kNanosecond);

/// 100 looping tweens: a third move world objects, a third UI panels, a third scale; `enabled`
/// false leaves the same objects without running tweens.
std::string TweenScene(bool enabled) {
    const char* eases[] = {"EaseOutBounce", "EaseInOutBack", "EaseOutElastic", "EaseInOutQuad", "EaseOutExpo", "Linear"};
    std::ostringstream s;
    s << R"({"name": "BenchTweens", "objects": [{"name": "Canvas", "components": [{"type": "RectTransform"},
          {"type": "Canvas"}], "children": [)";
    for (int i = 0; i < 34; ++i)
        s << (i ? "," : "") << R"({"name": "P)" << i << R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)"
          << 10 * i << R"(, 50]}, {"type": "OrvexTweener", "enabled": )" << (enabled ? "true" : "false")
          << R"(, "OutX": -2, "loopTween": true, "timetoFinishTween": 0.7, "ease": ")" << eases[i % 6] << R"("}]})";
    s << "]}";
    for (int i = 0; i < 66; ++i) {
        const bool scale = i % 2 == 1;
        s << R"(, {"name": "W)" << i << R"(", "transform": {"position": [)" << i << R"(, 2, 3]}, "components": [{"type": "OrvexTweener",
               "enabled": )" << (enabled ? "true" : "false") << R"(, "selectedType": ")" << (scale ? "Scale" : "Position")
          << R"(", "ScaleAmount": 1.5, "OutX": 1.5, "loopTween": true, "timetoFinishTween": 1.1, "ease": ")" << eases[i % 6] << R"("}]})";
    }
    s << "]}";
    return s.str();
}

void BM_TweenStep_100Tweens(benchmark::State& state) {
    eng::Debug::SetConsole(false);
    eng::Host host(eng::HostOptions{});
    host.engine().LoadSceneFromString(TweenScene(true), "bench");
    for (int i = 0; i < 30; ++i) host.Frame(1.0 / 60);  // past the begin guard, every tween running
    std::vector<OrvexTweener*> tweens = eng::FindObjectsOfType<OrvexTweener>();
    if (tweens.size() != 100) state.SkipWithError("not 100 tweens");
    for (auto _ : state)
        for (OrvexTweener* t : tweens) t->Update();
    state.counters["tweens"] = static_cast<double>(tweens.size());
}
BENCHMARK(BM_TweenStep_100Tweens)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrame_100Tweens(benchmark::State& state) {
    eng::Debug::SetConsole(false);
    const bool running = state.range(0) != 0;
    eng::Host host(eng::HostOptions{});
    host.engine().LoadSceneFromString(TweenScene(running), "bench");
    for (int i = 0; i < 30; ++i) host.Frame(1.0 / 60);
    for (auto _ : state) host.Frame(1.0 / 60);
    state.SetLabel(running ? "tweens running" : "same objects, tweens off");
}
BENCHMARK(BM_HeadlessFrame_100Tweens)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
