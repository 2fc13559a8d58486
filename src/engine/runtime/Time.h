#pragma once
// Engine time. One frame samples the clock once; every value here is constant within a frame
// (inside a fixed step, deltaTime and time read the fixed step's values).
#include <cstdint>

namespace eng {

class Time {
public:
    /// s of scaled game time since the last frame (the fixed step length inside a fixed step).
    static float deltaTime();
    /// s of unscaled time since the last frame, after clamping by maximumDeltaTime.
    static float unscaledDeltaTime();
    /// s of scaled game time since start; never reset by a scene load.
    static double time();
    /// s of scaled game time since the current scene loaded.
    static double timeSinceLevelLoad();
    /// s of unscaled time since start (the sum of real frame steps).
    static double realtimeSinceStartup();
    /// s of unscaled time since start, after clamping.
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Length of one fixed step in s of game time; a change applies from the next step.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    /// Game time at the current (or last) fixed step.
    static double fixedTime();
    /// Upper bound of one frame's unscaled step (and so of the fixed-step catch-up).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float step);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static uint64_t frameCount();
    static uint64_t fixedStepCount();
    static bool inFixedTimeStep();

    static constexpr float kDefaultFixedDeltaTime = 0.03f;
    static constexpr float kDefaultMaximumDeltaTime = 0.33333f;
    static constexpr int kMaxFixedStepsPerFrame = 1000;
};

/// The mutable time state the engine's frame loop drives.
struct TimeState {
    float timeScale = 1.0f;
    float fixedDeltaTime = Time::kDefaultFixedDeltaTime;
    float maximumDeltaTime = Time::kDefaultMaximumDeltaTime;
    int targetFrameRate = -1;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double sceneLoadTime = 0.0;
    double realtime = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    uint64_t frame = 0;
    uint64_t fixedSteps = 0;
    bool inFixedStep = false;

    static TimeState& Get();
    void Reset() { *this = TimeState{}; }
};

}  // namespace eng
