#pragma once
// The automation script: a JSON list of timed steps played against the running engine.
// Time advances only in wait steps; every other step acts or checks at once.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Host.h"
#include "engine/runtime/Log.h"

namespace longshot {

class ScriptRunner;

/// A step kind added by a later layer (aiming, tapping UI objects, screenshots).
using ScriptStepHandler = std::function<bool(const nlohmann::json& step, ScriptRunner& runner, std::string& error)>;

class ScriptRunner {
public:
    ScriptRunner(Host& host, double dt);

    /// Reads a script file; false with the reason on a bad file.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, std::string& error);
    /// Plays every step. False at the first failing step, with "step N (kind): reason".
    bool Run(std::string& failure);

    /// Advances `frames` frames of the runner's step.
    void Advance(long long frames);
    Host& host() { return mHost; }
    double dt() const { return mDt; }
    const eng::LogCapture& log() const { return mLog; }

    /// Registers an extra step kind (the key that names the step, e.g. "aimAt").
    static void RegisterStep(const std::string& key, ScriptStepHandler handler);

private:
    Host& mHost;
    double mDt;
    nlohmann::json mSteps;
    eng::LogCapture mLog;

    bool RunStep(const nlohmann::json& step, std::string& kind, std::string& error);
    static std::map<std::string, ScriptStepHandler>& Extra();
};

/// The first component with this type name in the scene (active objects first), or null.
eng::Component* FindComponentByType(eng::Engine& engine, const std::string& type);

}  // namespace longshot
