#pragma once
// The command line of longshot.
#include <optional>
#include <string>

namespace longshot {

struct Options {
    bool headless = false;
    std::string scene;
    std::optional<int> level;
    std::string prefsPath;
    std::optional<unsigned long long> seed;
    double dt = 1.0 / 60.0;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string script;
    bool autoplay = false;
    std::optional<int> mission;
    std::string checkScene;
    int width = 1280;
    int height = 720;
    bool touch = false;
    std::string logFile;
    bool help = false;
};

/// Parses argv; on a usage error returns false with the reason in `error`.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace longshot
