// The scripted scope-and-fire run of the real "GamePlay" scene through the headless command line:
// touch drags turn the view, the scope comes up, the dial steps the zoom, and a shot cycles the bolt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"

namespace {

TEST(ScopeAndFire, ScriptedRunPassesEveryExpectation) {
    const auto dir = std::filesystem::temp_directory_path() / ("longshot-scope-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string prefs = (dir / "prefs.db").string();
    std::filesystem::remove(prefs);
    std::vector<std::string> args = {"longshot", "--headless", "--scene", "GamePlay", "--script",
                                      eng::AssetPath("scripts/scope_and_fire.json"), "--prefs", prefs};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    eng::LogCapture log;
    const int rc = longshot::RunApp(static_cast<int>(argv.size()), argv.data());
    eng::Debug::SetConsole(false);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(log.Contains("script: every step passed"));
    EXPECT_FALSE(log.Contains("script failed"));
    std::filesystem::remove_all(dir);
}

}  // namespace
