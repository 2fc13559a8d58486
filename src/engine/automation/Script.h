#pragma once
// The automation script: a JSON list of timed steps played against the running engine.
// Time advances only in wait steps (and the steps that play input over frames); every other step
// acts or checks at once. Layers above the engine add step kinds of their own (RegisterStep), the
// game for instance "aimAt".
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/FrameDriver.h"
#include "engine/runtime/Log.h"

namespace eng {

class Component;
class ScriptRunner;

/// A step kind added by a layer above the engine.
using ScriptStepHandler = std::function<bool(const nlohmann::json& step, ScriptRunner& runner, std::string& error)>;

/// How a script run ended.
enum class EScriptEnd {
    Passed,      ///< every step held
    StepFailed,  ///< a step's expectation failed or the step could not run
    LoadFailed,  ///< a scene failed to load during the run (a load step or anything the game asked for)
};

class ScriptRunner {
public:
    ScriptRunner(FrameDriver& driver, double dt);

    /// Reads a script file; false with the reason on a bad file.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, std::string& error);
    /// Plays every step. Stops at the first failing step, with "step N (kind): reason", or at the
    /// first scene load that fails, with "step N (kind): scene load failed: " and its problems.
    EScriptEnd Run(std::string& failure);

    /// Advances `frames` frames of the runner's step.
    void Advance(long long frames);
    FrameDriver& driver() { return mDriver; }
    Engine& engine() { return mDriver.engine(); }
    double dt() const { return mDt; }
    const LogCapture& log() const { return mLog; }

    /// Registers an extra step kind (the key that names the step, e.g. "aimAt").
    static void RegisterStep(const std::string& key, ScriptStepHandler handler);

private:
    FrameDriver& mDriver;
    double mDt;
    nlohmann::json mSteps;
    LogCapture mLog;

    bool RunStep(const nlohmann::json& step, std::string& kind, std::string& error);
    bool Tap(const std::string& path, std::string& error);
    static std::map<std::string, ScriptStepHandler>& Extra();
};

/// The first component with this type name in the scene (active objects first), or null.
Component* FindComponentByType(Engine& engine, const std::string& type);

}  // namespace eng
