// `longshot --headless --autoplay`: the result line of each mission, the exit codes, and a run that
// repeats byte for byte with the same seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "app/PersistentPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/PlayerPrefs.h"
#include "game/autoplay/Autoplay.h"

namespace {

std::filesystem::path TempDir() {
    return std::filesystem::temp_directory_path() / ("longshot-autoplay-test-" + std::to_string(getpid()));
}

std::string FreshPrefs() {
    std::filesystem::create_directories(TempDir());
    const std::string path = (TempDir() / "prefs.db").string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    longshot::OpenPersistentPrefs(path)->DeleteAll();  // a store kept elsewhere (the browser's) too
    return path;
}

struct RunOutput {
    int rc = 0;
    std::vector<std::string> lines;  ///< stdout lines that start with "autoplay:"
};

RunOutput Autoplay(std::vector<std::string> args, const std::string& prefs) {
    args.insert(args.begin(), {"longshot", "--headless", "--autoplay"});
    args.push_back("--prefs");
    args.push_back(prefs);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    RunOutput r;
    r.rc = longshot::RunApp(static_cast<int>(argv.size()), argv.data());
    eng::Debug::SetConsole(false);
    std::istringstream out(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);)
        if (line.rfind("autoplay:", 0) == 0) r.lines.push_back(line);
    return r;
}

TEST(Autoplay, ResultLinesFollowTheFixedFormat) {
    struct Case {
        autoplay::MissionResult result;
        const char* line;
    };
    const Case cases[] = {
        {{0, true, 1488, "", 8.1466, 819}, "autoplay: mission 0 complete score 1488 time 8.147 frames 819"},
        {{2, false, 0, "Target Escape", 61.25, 3675}, "autoplay: mission 2 failed reason \"Target Escape\" time 61.250 frames 3675"},
        {{4, false, 0, "Civilain Killed", 12.0, 720}, "autoplay: mission 4 failed reason \"Civilain Killed\" time 12.000 frames 720"},
    };
    for (const Case& c : cases) EXPECT_EQ(autoplay::ResultLine(c.result), c.line);
}

TEST(Autoplay, OneMissionCompletesAndRepeatsExactlyWithTheSameSeed) {
    const RunOutput first = Autoplay({"--mission", "0", "--seed", "7"}, FreshPrefs());
    EXPECT_EQ(first.rc, 0);
    ASSERT_EQ(first.lines.size(), 1u);
    // autoplay: mission 0 complete score S time T frames F, with T to three decimals
    int score = 0, frames = 0, consumed = 0;
    double time = 0.0;
    char decimals[8] = {};
    ASSERT_EQ(std::sscanf(first.lines[0].c_str(), "autoplay: mission 0 complete score %d time %lf frames %d%n", &score,
                          &time, &frames, &consumed),
              3)
        << first.lines[0];
    EXPECT_EQ(static_cast<size_t>(consumed), first.lines[0].size());
    ASSERT_EQ(std::sscanf(first.lines[0].c_str() + first.lines[0].find(" time ") + 6, "%*d.%7[0-9]", decimals), 1);
    EXPECT_EQ(std::string(decimals).size(), 3u);
    // The panel comes 3 s after the kill, and the kill only after the 5 s opening fade.
    EXPECT_GT(time, 8.0);
    EXPECT_GT(score, 0);
    EXPECT_GT(frames, 480);

    const RunOutput second = Autoplay({"--mission", "0", "--seed", "7"}, FreshPrefs());
    EXPECT_EQ(second.lines, first.lines);
}

TEST(Autoplay, AMissionThatIsNotWonExitsWithThree) {
    // A saved weapon index outside the rifle list leaves the player without a rifle: the countdown
    // runs out. A long frame step keeps the run short.
    const std::string prefs = FreshPrefs();
    {
        auto store = longshot::OpenPersistentPrefs(prefs);
        eng::PlayerPrefs::SetStore(store.get());
        eng::PlayerPrefs::SetInt("lastId", 9);
        eng::PlayerPrefs::SetStore(nullptr);
    }
    const RunOutput run = Autoplay({"--mission", "0", "--dt", "0.1"}, prefs);
    EXPECT_EQ(run.rc, 3);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(run.lines[0].rfind("autoplay: mission 0 failed reason \"Time Over\" time ", 0) == 0) << run.lines[0];
}

TEST(Autoplay, AMissionOutsideTheTableIsAUsageError) {
    const RunOutput run = Autoplay({"--mission", "99"}, FreshPrefs());
    EXPECT_EQ(run.rc, 1);
    EXPECT_TRUE(run.lines.empty());
    std::filesystem::remove_all(TempDir());
}

}  // namespace
