// The headless runner and its automation script, driven through the real command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/App.h"
#include "app/Options.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"

namespace {

// Each test process gets its own folder: ctest runs the cases of this file in parallel.
std::filesystem::path TempDir() {
    return std::filesystem::temp_directory_path() / ("longshot-runner-test-" + std::to_string(getpid()));
}

// Writes `text` to a file in this process's folder and returns its path. The unnamed stream is
// destroyed at the end of its statement, so the text is flushed and the file closed before a run
// reads it. A second call with the same name overwrites the first file.
std::string TempFile(const std::string& name, const std::string& text) {
    const auto dir = TempDir();
    std::filesystem::create_directories(dir);
    const auto path = dir / name;
    std::ofstream(path) << text;
    return path.string();
}

// Runs the app inside the test process and returns its exit code. The preference path is added to
// the arguments here, so callers must not pass `--prefs` themselves.
int RunLongshot(std::vector<std::string> args) {
    args.insert(args.begin(), "longshot");
    std::filesystem::create_directories(TempDir());
    const std::string prefs = (TempDir() / "prefs.db").string();
    // A second run in the same process would otherwise open the prefs.db that the first one left.
    std::filesystem::remove(prefs);
    args.push_back("--prefs");
    args.push_back(prefs);
    // The pointers lead into the strings of `args`, so `args` must be complete before this loop: a
    // later push_back could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const int rc = longshot::RunApp(static_cast<int>(argv.size()), argv.data());
    // The console switch is shared by the whole process, so it is put back to off before the next
    // test.
    eng::Debug::SetConsole(false);
    return rc;
}

TEST(Runner, DemoScriptPasses) {
    eng::LogCapture log;
    EXPECT_EQ(RunLongshot({"--headless", "--scene", "Demo", "--script", eng::AssetPath("scripts/demo.json")}), 0);
    EXPECT_TRUE(log.Contains("script: every step passed"));
}

TEST(Runner, FailingExpectationsExitWithThreeAndNameTheStep) {
    struct Case {
        const char* script;
        const char* failure;
    };
    // The first row expects a tick after only half a second and fails at the second step, which is
    // reported as step 1 because steps count from 0. The last three rows are scripts with an
    // unknown key, step kind or operation; they end with the same code 3 as an unmet expectation.
    const Case cases[] = {
        {R"({"steps":[{"wait":0.5},{"expectLog":"demo: tick 1"}]})", "step 1 (expectLog)"},
        {R"({"steps":[{"expectActive":{"object":"Nope","value":true}}]})", "step 0 (expectActive): no object \"Nope\""},
        {R"({"steps":[{"expectPref":{"key":"Level","int":1}}]})", "step 0 (expectPref)"},
        {R"({"steps":[{"key":"NotAKey","action":"tap"}]})", "unknown key"},
        {R"({"steps":[{"flyToTheMoon":1}]})", "unknown step kind"},
        {R"({"steps":[{"call":{"component":"DemoCounter","method":"Nope"}}]})", "has no operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each row has its own capture, so a message logged for an earlier script cannot satisfy
        // this one.
        eng::LogCapture log;
        EXPECT_EQ(RunLongshot({"--headless", "--scene", "Demo", "--script", TempFile("s.json", c.script)}), 3);
        EXPECT_TRUE(log.Contains(c.failure)) << c.failure;
    }
}

// Bad arguments and a script that cannot be opened give 1; a scene that is missing or does not
// parse gives 2.
TEST(Runner, StartUpErrorsHaveTheirExitCodes) {
    EXPECT_EQ(RunLongshot({"--headless", "--frames", "x"}), 1);
    EXPECT_EQ(RunLongshot({"--bogus"}), 1);
    EXPECT_EQ(RunLongshot({"--headless", "--scene", "NoSuchScene", "--frames", "1"}), 2);
    EXPECT_EQ(RunLongshot({"--headless", "--scene", TempFile("bad.json", "{ \"objects\": [ {"), "--frames", "1"}), 2);
    EXPECT_EQ(RunLongshot({"--headless", "--scene", "Demo", "--script", "/no/such/script.json"}), 1);
    // A scene that fails to load during a script run is a load failure, not a failed expectation.
    EXPECT_EQ(RunLongshot({"--headless", "--scene", "Demo", "--script",
                           TempFile("load.json", R"({"steps":[{"load":"NoSuchScene"}]})")}),
              2);
}

TEST(Runner, APreferenceStoreThatIsAFolderIsRefusedAndLeftAlone) {
    const auto folder = TempDir() / "progress";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "keep.txt") << "the player's own file";
    // Calls RunApp directly because RunLongshot would append a preference path of its own.
    std::vector<std::string> args = {"longshot", "--headless", "--scene", "Demo", "--frames", "1", "--prefs", folder.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    EXPECT_EQ(longshot::RunApp(static_cast<int>(argv.size()), argv.data()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    eng::Debug::SetConsole(false);
    EXPECT_EQ(err, "longshot: the preference store \"" + folder.string() + "\" is a folder, not a preference file\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.txt"));
    // A sibling with this suffix would mean the folder had been moved aside like a damaged store.
    EXPECT_FALSE(std::filesystem::exists(folder.string() + ".corrupt-1"));
}

// The scene holds three problems in two objects, and one run must report them all, so the check
// has to carry on past the first.
TEST(Runner, CheckSceneReportsEveryProblem) {
    const std::string bad = TempFile("check.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "NoSuchType" } ] },
        { "name": "B", "components": [ { "type": "DemoCounter", "interval": "fast", "bogus": 1 } ] } ] })");
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunLongshot({"--check-scene", bad}), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("A: NoSuchType: unknown component type"), std::string::npos) << out;
    EXPECT_NE(out.find("B: DemoCounter: interval: expected number"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown key \"bogus\""), std::string::npos) << out;
    EXPECT_EQ(RunLongshot({"--check-scene", eng::AssetPath("scenes/Demo.json")}), 0);
}

TEST(Runner, TheFrameworkDemoScriptPassesAndCheckSceneNotesThePreparedTweens) {
    eng::LogCapture log;
    EXPECT_EQ(RunLongshot({"--headless", "--scene", "FrameworkDemo", "--script", eng::AssetPath("scripts/framework_demo.json")}), 0);
    EXPECT_TRUE(log.Contains("script: every step passed"));
    // Capturing starts only after the script run, so `out` holds the output of the scene check
    // alone.
    testing::internal::CaptureStdout();
    const std::string scene = eng::AssetPath("scenes/FrameworkDemo.json");
    EXPECT_EQ(RunLongshot({"--check-scene", scene}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("note: " + scene + ": Canvas/DemoPanel: OrvexTweener: prepared from the "
                       "anchored position of Canvas/DemoPanel: tweenBegin (-900.00, 150.00, 0.00)"),
              std::string::npos)
        << out;
    // The tween message is a note, not a warning: the count stays 0 and the exit code stays 0.
    EXPECT_NE(out.find("FrameworkDemo.json: ok (0 warnings)"), std::string::npos) << out;
}

TEST(Runner, TwoHeadlessRunsPrintTheSameBytes) {
    auto once = [] {
        testing::internal::CaptureStdout();
        RunLongshot({"--headless", "--scene", "Demo", "--seconds", "3"});
        return testing::internal::GetCapturedStdout();
    };
    const std::string a = once(), b = once();
    // Two empty outputs would also be equal, so the comparison means something only if the first
    // run printed text.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

}  // namespace
