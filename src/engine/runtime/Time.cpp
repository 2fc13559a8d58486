/*
 * Serves the engine clock from one shared TimeState. Most getters return a field as it stands;
 * deltaTime and time switch to the fixed-step values while inFixedStep is set.
 */
#include "engine/runtime/Time.h"

#include <algorithm>

namespace eng {

TimeState& TimeState::Get() {
    static TimeState s;
    return s;
}

static TimeState& T() { return TimeState::Get(); }

float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::time() { return T().inFixedStep ? T().fixedTime : T().time; }
// Goes through time(), so inside a fixed step it is measured from fixedTime.
double Time::timeSinceLevelLoad() { return time() - T().sceneLoadTime; }
double Time::realtimeSinceStartup() { return T().realtime; }
double Time::unscaledTime() { return T().unscaledTime; }
float Time::timeScale() { return T().timeScale; }
// A negative scale is stored as 0, which stops scaled time.
void Time::SetTimeScale(float s) { T().timeScale = std::max(0.0f, s); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
// The lower bound keeps the step above zero: 0 is stored as 0.0001.
void Time::SetFixedDeltaTime(float step) { T().fixedDeltaTime = std::max(0.0001f, step); }
double Time::fixedTime() { return T().fixedTime; }
float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float step) { T().maximumDeltaTime = std::max(0.0001f, step); }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
uint64_t Time::frameCount() { return T().frame; }
uint64_t Time::fixedStepCount() { return T().fixedSteps; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

}  // namespace eng
