/*
 * Turns the command line into one kind of run and an exit code. RunApp settles help, the scene
 * check, the log file and the preference path first, then picks the headless or the windowed run.
 * The headless one builds a host from HostOptionsFor, readies it with PrepareHost, loads a scene
 * with StartFirstScene, and then hands over to autoplay, a script or a plain frame loop.
 * PrepareHost has to come before StartFirstScene, which walks the build list that the game's
 * identity sets.
 */
#include "app/App.h"

#include <cstdio>
#include <filesystem>

#include "app/PersistentPrefs.h"
#include "engine/automation/Script.h"
#include "platform/Platform.h"
#include "platform/desktop/XdgUserData.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/PlayerPrefs.h"
#include "engine/runtime/SceneLoader.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/GameIdentity.h"

namespace longshot {

static int CheckScene(const std::string& path) {
    // Console logging is off so that stdout carries just the report lines.
    eng::Debug::SetConsole(false);
    const eng::LoadReport report = eng::SceneBuilder::CheckFile(path, eng::AssetRoot());
    for (const eng::LoadProblem& p : report.problems)
        std::printf("%s: %s\n", p.fatal ? "error" : "warning", p.Text().c_str());
    for (const eng::LoadProblem& n : report.notes) std::printf("note: %s\n", n.Text().c_str());
    if (report.ok()) {
        std::printf("%s: ok (%zu warning%s)\n", path.c_str(), report.problems.size(), report.problems.size() == 1 ? "" : "s");
        return 0;
    }
    return 2;
}

std::string UserDataFolder() { return platform::XdgUserData(game::Identity().productName).Folder(); }

eng::HostOptions HostOptionsFor(const Options& o, bool headless) {
    eng::HostOptions ho;
    ho.headless = headless;
    ho.width = o.width;
    ho.height = o.height;
    // A seed of 0 given by the user is kept; the default applies just when no seed was given.
    ho.seed = o.seed.value_or(eng::kDefaultSeed);
    // The store is opened when this function is called, not here. It captures its own copy of the
    // path, so it does not depend on the Options object staying alive.
    ho.prefs = [path = o.prefsPath] { return OpenPersistentPrefs(path); };
    return ho;
}

void PrepareHost(eng::Host& host) {
    // The engine is handed a plain pointer to this system, so it is static to outlive the host;
    // hosts built in one process share it.
    static platform::PlatformSystem platformClock;
    game::ApplyIdentity(host.engine());
    eng::Application::SetPersistentDataPath(UserDataFolder());
    host.engine().AddSystem(&platformClock);
}

int StartFirstScene(eng::Host& host, const Options& o) {
    // Written before the load, so the first scene already finds the chosen level when it starts.
    if (o.level) eng::PlayerPrefs::SetInt("Level", *o.level);
    eng::Engine& engine = host.engine();
    std::string first = o.scene;
    if (first.empty()) {
        // Takes the first build list entry that has a scene file. A name from the command line
        // skips this search, and if it is wrong the load below reports it.
        for (const std::string& name : engine.buildList())
            if (std::filesystem::exists(engine.assetRoot() + "/scenes/" + name + ".json")) {
                first = name;
                break;
            }
    }
    // Until the game's own scenes are all in place, a bare checkout still starts the demo scene.
    if (first.empty() && std::filesystem::exists(engine.assetRoot() + "/scenes/Demo.json")) first = "Demo";
    if (first.empty()) {
        std::fprintf(stderr, "longshot: no scene to start (none of the build list's scene files exist)\n");
        return 2;
    }
    std::string error;
    if (!engine.LoadSceneNow(first, &error)) {
        std::fprintf(stderr, "longshot: scene \"%s\" failed to load:\n%s\n", first.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

int RunScriptFile(eng::Host& host, const Options& o) {
    eng::ScriptRunner runner(host, o.dt);
    std::string error;
    if (!runner.LoadFile(o.script, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    switch (runner.Run(error)) {
        case eng::EScriptEnd::Passed:
            eng::Debug::Log("script: every step passed");
            return 0;
        case eng::EScriptEnd::LoadFailed:
            eng::Debug::LogError("script failed: " + error);
            std::fprintf(stderr, "longshot: script failed: %s\n", error.c_str());
            return 2;
        // Leaves the switch for the shared ending below, which logs the error and returns 3; a
        // failed load returns 2 instead.
        case eng::EScriptEnd::StepFailed:
            break;
    }
    eng::Debug::LogError("script failed: " + error);
    std::fprintf(stderr, "longshot: script failed: %s\n", error.c_str());
    return 3;
}

int RunHeadless(const Options& o) {
    eng::Host host(HostOptionsFor(o, true));
    PrepareHost(host);
    if (int rc = StartFirstScene(host, o)) return rc;

    // Autoplay is tested first, so with it on, the script and the frame and time limits are not
    // looked at. Each line is flushed at once, so a reader on a pipe can follow the progress.
    if (o.autoplay) {
        return autoplay::Run(host, o.mission, o.dt, [](const std::string& line) {
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
        });
    }
    if (!o.script.empty()) return RunScriptFile(host, o);
    // A negative limit means no limit, which leaves 0 free to mean that no frame runs.
    long long limit = -1;
    if (o.frames) limit = *o.frames;
    if (o.seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one. With a step of 1/60, 2 seconds gives 120 frames; if 100 frames were asked for
        // as well, the smaller limit, 100, wins.
        const long long f = static_cast<long long>(*o.seconds / o.dt + 0.5);
        limit = limit < 0 ? f : std::min(limit, f);
    }
    for (long long i = 0; limit < 0 || i < limit; ++i) {
        host.Frame(o.dt);
        // Checked after the frame, so the frame that asks to quit still runs to its end.
        if (eng::Application::quitRequested()) break;
    }
    return 0;
}

int RunApp(int argc, char** argv, const WindowedRun& windowed) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    // Handled before the log file and the preference store, so checking a scene touches neither.
    if (!o.checkScene.empty()) return CheckScene(o.checkScene);
    if (!o.logFile.empty() && !eng::Debug::SetFile(o.logFile)) {
        std::fprintf(stderr, "longshot: cannot write the log file \"%s\"\n", o.logFile.c_str());
        return 1;
    }
    // A folder or a device named as the store is refused before anything opens (or renames) it.
    if (std::string why; !CheckPersistentPrefs(o.prefsPath, why)) {
        std::fprintf(stderr, "longshot: %s\n", why.c_str());
        return 1;
    }
    eng::Debug::SetConsole(true);
    // Autoplay implies a headless run, even without the headless option.
    if (o.headless || o.autoplay) return RunHeadless(o);
    if (!windowed) {
        std::fprintf(stderr, "longshot: this build has no window; run with --headless\n");
        return 1;
    }
    return windowed(o);
}

}  // namespace longshot
