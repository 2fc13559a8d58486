#pragma once
// The command line of longshot.
#include <optional>
#include <string>

#include "engine/runtime/Defaults.h"

namespace longshot {

struct Options {
    bool headless = false;
    std::string scene;
    std::optional<int> level;
    std::string prefsPath;
    std::optional<unsigned long long> seed;  ///< unset: eng::kDefaultSeed
    double dt = eng::kDefaultFrameStep;   ///< headless frame step, s
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string script;
    bool autoplay = false;
    std::optional<int> mission;
    std::string checkScene;
    int width = eng::kDefaultScreenWidth;
    int height = eng::kDefaultScreenHeight;
    bool touch = false;
    std::string logFile;
    bool help = false;
};

/// Parses argv; on a usage error returns false with the reason in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace longshot
