#pragma once
// Shared helpers of the animation tests: an engine with a fresh clock, log capture, a recorder of
// clip events and builders for clips and small hierarchies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/runtime/Runtime.h"

namespace anim_test {

/// Receives the operations clip events call and records them as "name" or "name:arg".
class AnimEventProbe : public eng::Behaviour {
    ENG_COMPONENT(AnimEventProbe)
public:
    std::vector<std::string> calls;
    void Describe(eng::Schema& s) override {
        s.Method("Footstep", &AnimEventProbe::Footstep);
        s.Method("Hit", &AnimEventProbe::Hit);
    }
    void Footstep() { calls.push_back("Footstep"); }
    void Hit(int n) { calls.push_back("Hit:" + std::to_string(n)); }
};

/// Parses a clip from JSON text; fails the test on any problem unless `report` is given.
std::shared_ptr<eng::AnimationClip> Clip(const std::string& json, eng::LoadReport* report = nullptr);

class AnimFixture : public ::testing::Test {
public:
    void SetUp() override {
        eng::TimeState::Get().Reset();
        eng::Debug::SetConsole(false);
    }
    void TearDown() override { eng::Debug::SetConsole(true); }

    /// Runs `frames` frames of `dt` s.
    void Step(int frames, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    /// Runs frames of `dt` until `seconds` of game time have passed (at time scale 1).
    void StepSeconds(double seconds, double dt = 1.0 / 60.0) {
        const int n = static_cast<int>(seconds / dt + 0.5);
        Step(n, dt);
    }
    /// An object with children created along each path ("A/B" makes A, then B under it).
    eng::GameObject* Make(const std::string& name, const std::vector<std::string>& childPaths = {});
    int Warnings() const { return log.Count(eng::ELogLevel::Warning); }

    eng::Engine engine;
    eng::LogCapture log;
};

}  // namespace anim_test
