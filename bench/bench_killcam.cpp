// The kill camera's recover step: time scale 0.7 with 0.001 s physics steps, in the city with a
// falling figure (a ragdoll of ten bodies joined by joints). Reports the physics steps per frame
// and the CPU time per 1/60 s frame; the same scene at normal time (1, 0.03 s) for comparison.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/host/Host.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"
#include "game/actioncam/myActionCam.h"

namespace {

using Json = nlohmann::json;

Json At(float x, float y, float z) { return Json{{"position", {x, y, z}}}; }

Json Bone(const char* name, Json at, Json collider, const char* joint, const char* connected, Json children = Json::array()) {
    Json components{{{"type", "Rigidbody"}, {"mass", 6.0}}, collider};
    if (joint) {
        Json j{{"type", joint}, {"connectedBody", connected}, {"axis", {1, 0, 0}}};
        if (std::string(joint) == "HingeJoint") {
            j["useLimits"] = true;
            j["limits"] = Json{{"min", -5}, {"max", 130}};
        }
        components.push_back(j);
    }
    return Json{{"name", name}, {"transform", at}, {"components", components}, {"children", children}};
}

Json Capsule(float height) {
    return Json{{"type", "CapsuleCollider"}, {"radius", 0.07}, {"height", height}, {"center", {0, -height / 2, 0}}};
}

Json Box(float x, float y, float z) { return Json{{"type", "BoxCollider"}, {"size", {x, y, z}}}; }

// Hips, spine, head, two arms of two parts and two legs of two parts.
Json Ragdoll() {
    const char* hips = "Figure/Hips";
    const char* spine = "Figure/Hips/Spine";
    auto limb = [](const char* upper, const char* lower, Json at, const char* parent, const char* parentPath, float len) {
        const std::string upperPath = std::string(parentPath) + "/" + upper;
        return Bone(upper, at, Capsule(len), "CharacterJoint", parent,
                    Json::array({Bone(lower, At(0, -len, 0), Capsule(len), "HingeJoint", upperPath.c_str())}));
    };
    Json head = Bone("Head", At(0, 0.55f, 0), Json{{"type", "SphereCollider"}, {"radius", 0.11}}, "CharacterJoint", spine);
    Json armL = limb("UpperArm_L", "LowerArm_L", At(-0.25f, 0.4f, 0), spine, spine, 0.3f);
    Json armR = limb("UpperArm_R", "LowerArm_R", At(0.25f, 0.4f, 0), spine, spine, 0.3f);
    Json legL = limb("Thigh_L", "Calf_L", At(-0.1f, -0.05f, 0), hips, hips, 0.45f);
    Json legR = limb("Thigh_R", "Calf_R", At(0.1f, -0.05f, 0), hips, hips, 0.45f);
    Json spineBone = Bone("Spine", At(0, 0.1f, 0), Box(0.36f, 0.45f, 0.22f), "CharacterJoint", hips,
                          Json::array({head, armL, armR}));
    Json hipsBone = Bone("Hips", At(0, 0.95f, 0), Box(0.32f, 0.18f, 0.2f), nullptr, nullptr, Json::array({spineBone, legL, legR}));
    return Json{{"name", "Figure"}, {"active", false}, {"children", {hipsBone}}};
}

std::string SceneJson() {
    Json objects = Json::array();
    objects.push_back(Json{{"instance", "templates/City.json"}, {"name", "City"}});
    objects.push_back(Ragdoll());
    objects.push_back(Json{{"name", "View"}, {"tag", "MainCamera"}, {"transform", At(0, 25, 0.5f)},
                           {"components", {{{"type", "Camera"}}, {{"type", "AudioListener"}}}}});
    objects.push_back(Json{{"name", "KillCam"}, {"tag", "myActionCam"}, {"transform", At(0, 14, 76)},
                           {"components", {{{"type", "Camera"}}, {{"type", "myActionCam"}}}}});
    return Json{{"name", "KillCamBench"}, {"objects", objects}}.dump();
}

// A figure thrown off a ledge 12 m above the street, 80 m out; a fresh one every 4 real seconds
// so the bodies are always falling or tumbling, never asleep.
class FallingFigures {
public:
    explicit FallingFigures(eng::Engine& e) : mEngine(e) {}
    void Throw() {
        if (eng::GameObject* old = mCurrent.Get()) eng::Destroy(old);
        eng::GameObject* figure = eng::Instantiate(mEngine.FindByPath("Figure"), eng::Vector3{0, 12, 80}, eng::math::Euler(20, 30, 0));
        figure->SetActive(true);
        for (auto* body : figure->GetComponentsInChildren<eng::Rigidbody>()) body->SetVelocity(eng::Vector3{0, 1, -4});
        mCurrent = figure;
    }

private:
    eng::Engine& mEngine;
    eng::Ref<eng::GameObject> mCurrent;
};

void RunKillCamFrames(benchmark::State& state, bool recover) {
    eng::Debug::SetConsole(false);
    eng::Host host(eng::HostOptions{});
    if (!host.engine().LoadSceneFromString(SceneJson(), "bench_killcam")) {
        state.SkipWithError("scene failed to load");
        return;
    }
    FallingFigures figures(host.engine());
    figures.Throw();
    host.Frame(1.0 / 60);  // the kill camera's switch
    auto* cam = host.engine().FindByPath("KillCam")->GetComponent<myActionCam>();
    if (recover) {
        cam->CancelInvoke();
        cam->timescaleFunc2();
        cam->CancelInvoke("setTimeBack");  // stay in the recover step for the whole measurement
    } else {
        cam->CancelInvoke();
        eng::Time::SetTimeScale(1.0f);
        eng::Time::SetFixedDeltaTime(0.03f);
    }
    const uint64_t steps0 = eng::Time::fixedStepCount();
    int64_t frames = 0;
    for (auto _ : state) {
        host.Frame(1.0 / 60);
        if (++frames % 240 == 0) {
            state.PauseTiming();
            figures.Throw();
            state.ResumeTiming();
        }
    }
    state.counters["physicsStepsPerFrame"] =
        static_cast<double>(eng::Time::fixedStepCount() - steps0) / static_cast<double>(frames);
    state.counters["timeScale"] = eng::Time::timeScale();
    state.counters["fixedStep_ms"] = eng::Time::fixedDeltaTime() * 1000.0;
    // Leave on an empty scene: the switch takes the cameras out of the renderer's live list, which
    // tearing the engine down does not, and the benchmark runs this function several times.
    host.engine().LoadSceneFromString(R"({ "name": "Empty", "objects": [] })", "empty");
}

void BM_KillCamRecover_CityFallingFigure(benchmark::State& state) { RunKillCamFrames(state, true); }
BENCHMARK(BM_KillCamRecover_CityFallingFigure)->Unit(benchmark::kMicrosecond);

void BM_NormalTime_CityFallingFigure(benchmark::State& state) { RunKillCamFrames(state, false); }
BENCHMARK(BM_NormalTime_CityFallingFigure)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
