// The speed figures of the game, each as a ratio against a floor measured in the same run, with
// its goal beside it:
//
//   autoplay      headless autoplay of each mission (a process of its own, load included), game
//                 seconds per wall second, against real time
//   idle          headless GamePlay doing nothing, against real time (60 frames a second)
//   city          idle frame time of GamePlay against the same scene without its city's geometry
//   load          loading GamePlay in a fresh process, against parsing the same JSON files
//   first frame   windowed start to first presented frame, against an empty SDL2 + GL 3.3
//                 program (needs a display; the benchmark builds both and a preloaded probe)
//   memory        peak resident memory of headless autoplay of every mission, against the decoded
//                 size of the assets; resident memory after each of five loads and unloads
//
//   bench_speed [--longshot PATH] [--missions 0,1,2] [--idle-frames N] [--repeat N]
//
// The figures are medians (autoplay, load, first frame: the best of --repeat runs). Another
// build's program can be measured with --longshot; the in-process figures (idle, city, load) are
// always of the engine this benchmark is linked with.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "engine/host/Host.h"
#include "engine/runtime/Assets.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/SceneLoader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double MonotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Run {
    int status = -1;
    double wall = 0.0;     // s
    long maxRssKb = 0;
    std::string out;       // stdout
};

/// Runs a program with its stdout in a file; `env` entries are added to this process's.
Run Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    Run r;
    char outPath[] = "/tmp/bench_speed_out_XXXXXX";
    const int fd = mkstemp(outPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (const std::string& e : env) envStore.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        r.wall = Seconds(t0, Clock::now());
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.maxRssKb = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    std::ifstream in(outPath);
    std::stringstream ss;
    ss << in.rdbuf();
    r.out = ss.str();
    std::remove(outPath);
    return r;
}

std::string TempPath(const std::string& stem) {
    return (fs::temp_directory_path() / (stem + "_" + std::to_string(getpid()))).string();
}

void RemovePrefs(const std::string& p) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((p + suffix).c_str());
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

void Row(const std::string& figure, double ratio, const std::string& unit, const std::string& detail, const std::string& goal,
         bool met) {
    std::printf("%-44s %9.2f%-3s %-44s goal %-16s %s\n", figure.c_str(), ratio, unit.c_str(), detail.c_str(), goal.c_str(),
                met ? "met" : "NOT MET");
}

// ---------------------------------------------------------------------------------------------
// In-process: idle frames, the city, loads and memory

long ResidentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The city's geometry: what the scene is without its city (the player positions, the sun and
/// the render settings stay, since the missions refer to them).
const char* const kCityParts[] = {"City/Streets", "City/Pavements", "City/Buildings", "City/Props"};

/// Average wall time of one idle frame of GamePlay, after a warm-up second; `withoutCity` first
/// destroys the city's geometry. `removed` counts the objects that went.
double IdleFrameSeconds(int frames, bool withoutCity, size_t* removed = nullptr) {
    eng::Host host(eng::HostOptions{});
    std::string error;
    if (!host.engine().LoadSceneNow("GamePlay", &error)) {
        std::fprintf(stderr, "bench_speed: the scene does not load: %s\n", error.c_str());
        return 0.0;
    }
    if (withoutCity) {
        const size_t before = host.engine().activeScene().ObjectCount();
        for (const char* part : kCityParts)
            if (eng::GameObject* g = host.engine().FindByPath(part)) eng::Destroy(g);
        host.Frame(1.0 / 60.0);
        if (removed) *removed = before - host.engine().activeScene().ObjectCount();
    }
    for (int i = 0; i < 60; ++i) host.Frame(1.0 / 60.0);
    std::vector<double> chunks;
    const int chunk = std::max(1, frames / 10);
    for (int done = 0; done < frames; done += chunk) {
        const auto t0 = Clock::now();
        for (int i = 0; i < chunk; ++i) host.Frame(1.0 / 60.0);
        chunks.push_back(Seconds(t0, Clock::now()) / chunk);
    }
    host.engine().LoadSceneFromString(R"({"name": "Empty", "objects": []})", "empty.json");
    return Median(chunks);
}

/// Every JSON file a scene document names (templates and their templates), the scene first.
std::vector<std::string> SceneFiles(const std::string& scenePath) {
    std::vector<std::string> files{scenePath};
    std::set<std::string> seen{scenePath};
    for (size_t i = 0; i < files.size(); ++i) {
        const nlohmann::json doc = nlohmann::json::parse(ReadFile(files[i]), nullptr, false);
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_string()) {
                const std::string s = j.get<std::string>();
                if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) {
                    const std::string p = eng::AssetPath(s);
                    if (fs::exists(p) && seen.insert(p).second) files.push_back(p);
                }
            } else if (j.is_structured()) {
                for (const auto& x : j) walk(x);
            }
        };
        walk(doc);
    }
    return files;
}

/// Child mode: one cold load of GamePlay in this fresh process, after the parse-only pass over
/// the same files; prints "parse S load S".
int ChildLoad() {
    eng::Debug::SetConsole(false);
    const std::string scene = eng::AssetRoot() + "/scenes/GamePlay.json";
    const std::vector<std::string> files = SceneFiles(scene);
    for (const std::string& f : files) (void)ReadFile(f);  // both passes read from a warm file cache
    const auto p0 = Clock::now();
    size_t nodes = 0;
    for (const std::string& f : files) nodes += nlohmann::json::parse(ReadFile(f)).size();
    const double parse = Seconds(p0, Clock::now());
    eng::Host host(eng::HostOptions{});
    const auto l0 = Clock::now();
    std::string error;
    const bool ok = host.engine().LoadSceneNow("GamePlay", &error);
    const double load = Seconds(l0, Clock::now());
    std::printf("parse %.6f load %.6f files %zu ok %d nodes %zu\n", parse, load, files.size(), ok ? 1 : 0, nodes);
    return ok ? 0 : 2;
}

/// Child mode: five loads and unloads of GamePlay; prints the resident memory after each unload
/// and the peak.
int ChildMemory() {
    eng::Debug::SetConsole(false);
    eng::Host host(eng::HostOptions{});
    long peak = 0;
    std::printf("rss");
    for (int i = 0; i < 5; ++i) {
        host.engine().LoadSceneNow("GamePlay");
        for (int f = 0; f < 30; ++f) host.Frame(1.0 / 60.0);
        peak = std::max(peak, ResidentKb());
        host.engine().LoadSceneFromString(R"({"name": "Empty", "objects": []})", "empty.json");
        host.Frame(1.0 / 60.0);
        std::printf(" %ld", ResidentKb());
    }
    std::printf(" peak %ld\n", peak);
    return 0;
}

/// Decoded size of the game's assets: RGBA8 textures, PCM sounds, fonts as files.
double DecodedAssetBytes() {
    double bytes = 0.0;
    for (const auto& e : fs::recursive_directory_iterator(eng::AssetRoot())) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".png") {
            int w = 0, h = 0, n = 0;
            if (stbi_info(e.path().c_str(), &w, &h, &n)) bytes += double(w) * h * 4;
        } else if (ext == ".wav") {
            // The data chunk holds the PCM samples as they are kept in memory.
            const std::string wav = ReadFile(e.path().string());
            for (size_t at = 12; at + 8 <= wav.size();) {
                uint32_t size = 0;
                std::memcpy(&size, wav.data() + at + 4, 4);
                if (wav.compare(at, 4, "data") == 0) {
                    bytes += size;
                    break;
                }
                at += 8 + size + (size & 1u);
            }
        } else if (ext == ".ttf" || ext == ".otf") {
            bytes += double(e.file_size());
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::string longshot = LONGSHOT_BIN;
    std::vector<int> missions{0, 1, 2, 3, 4};
    int idleFrames = 3600;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--child-load") return ChildLoad();
        if (a == "--child-memory") return ChildMemory();
        if (a == "--longshot") longshot = next();
        else if (a == "--missions") {
            missions.clear();
            std::stringstream ss(next());
            for (std::string m; std::getline(ss, m, ',');) missions.push_back(std::stoi(m));
        } else if (a == "--idle-frames") idleFrames = std::max(10, std::stoi(next()));
        else if (a == "--repeat") repeat = std::max(1, std::stoi(next()));
        else {
            std::fprintf(stderr, "usage: bench_speed [--longshot PATH] [--missions 0,1,2] [--idle-frames N] [--repeat N]\n");
            return 1;
        }
    }
    eng::Debug::SetConsole(false);
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("%-44s %12s %-44s %s\n", "figure", "ratio", "measured (floor)", "goal");

    // Autoplay: game seconds per wall second of a whole process, load included.
    for (int m : missions) {
        std::vector<double> rates;
        std::string line;
        for (int k = 0; k < repeat; ++k) {
            const std::string prefs = TempPath("bench_speed_prefs");
            RemovePrefs(prefs);
            const Run r = Spawn({longshot, "--headless", "--autoplay", "--mission", std::to_string(m), "--prefs", prefs});
            RemovePrefs(prefs);
            const size_t at = r.out.find("autoplay: mission");
            double gameSeconds = 0.0;
            if (at != std::string::npos) {
                line = r.out.substr(at, r.out.find('\n', at) - at);
                const size_t t = line.find(" time ");
                if (t != std::string::npos) gameSeconds = std::atof(line.c_str() + t + 6);
            }
            if (r.status == 0 && r.wall > 0) rates.push_back(gameSeconds / r.wall);
        }
        const double best = rates.empty() ? 0.0 : *std::max_element(rates.begin(), rates.end());
        char detail[128];
        std::snprintf(detail, sizeof detail, "x real time (%s)", rates.empty() ? "failed" : "1x");
        Row("autoplay mission " + std::to_string(m), best, "x", detail, ">= 100x", best >= 100.0);
    }

    // Idle GamePlay and the same scene without its city.
    const double idle = IdleFrameSeconds(idleFrames, false);
    {
        char detail[128];
        std::snprintf(detail, sizeof detail, "%.1f us a frame (16667 us)", idle * 1e6);
        const double ratio = idle > 0 ? (1.0 / 60.0) / idle : 0.0;
        Row("idle GamePlay", ratio, "x", detail, ">= 200x", ratio >= 200.0);
    }
    {
        size_t removed = 0;
        const double noCity = IdleFrameSeconds(idleFrames, true, &removed);
        char detail[128];
        std::snprintf(detail, sizeof detail, "%.1f us (%.1f us, %zu objects fewer)", idle * 1e6, noCity * 1e6, removed);
        const double ratio = noCity > 0 ? idle / noCity : 0.0;
        Row("idle GamePlay against no city", ratio, "x", detail, "<= 1.5x", removed > 0 && ratio > 0 && ratio <= 1.5);
    }

    // Load against parsing the same files, each in a fresh process.
    {
        std::vector<double> ratios, loads, parses;
        for (int k = 0; k < repeat; ++k) {
            const Run r = Spawn({self, "--child-load"});
            double parse = 0, load = 0;
            if (std::sscanf(r.out.c_str(), "parse %lf load %lf", &parse, &load) == 2 && parse > 0) {
                ratios.push_back(load / parse);
                loads.push_back(load);
                parses.push_back(parse);
            }
        }
        const size_t best = ratios.empty() ? 0 : size_t(std::min_element(ratios.begin(), ratios.end()) - ratios.begin());
        char detail[128];
        std::snprintf(detail, sizeof detail, "%.1f ms (%.1f ms parse)", ratios.empty() ? 0.0 : loads[best] * 1e3,
                      ratios.empty() ? 0.0 : parses[best] * 1e3);
        const double ratio = ratios.empty() ? 0.0 : ratios[best];
        Row("GamePlay load against JSON parse", ratio, "x", detail, "<= 2x", !ratios.empty() && ratio <= 2.0);
    }

    // First frame, windowed, against the empty program; both stamped by the preloaded probe.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("%-44s %12s (no display; run under xvfb-run)\n", "first frame against empty SDL2+GL", "skipped");
    } else {
        const std::string stamp = TempPath("bench_speed_swap");
        auto firstFrame = [&](const std::vector<std::string>& args) {
            std::vector<double> times;
            for (int k = 0; k < repeat; ++k) {
                std::remove(stamp.c_str());
                const double t0 = MonotonicNow();
                Spawn(args, {"LD_PRELOAD=" + std::string(LONGSHOT_FIRST_SWAP_PROBE), "LONGSHOT_FIRST_SWAP_FILE=" + stamp,
                             "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
                long long sec = 0;
                long nsec = 0;
                if (FILE* f = std::fopen(stamp.c_str(), "r")) {
                    if (std::fscanf(f, "%lld %ld", &sec, &nsec) == 2) times.push_back(double(sec) + double(nsec) * 1e-9 - t0);
                    std::fclose(f);
                }
            }
            std::remove(stamp.c_str());
            return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
        };
        const double empty = firstFrame({LONGSHOT_EMPTY_WINDOW_BIN, "1280", "720"});
        const std::string prefs = TempPath("bench_speed_prefs");
        RemovePrefs(prefs);
        const double game = firstFrame({longshot, "--scene", "GamePlay", "--frames", "1", "--prefs", prefs});
        RemovePrefs(prefs);
        char detail[128];
        std::snprintf(detail, sizeof detail, "%.3f s (%.3f s empty program)", game, empty);
        const double ratio = empty > 0 && game > 0 ? game / empty : 0.0;
        Row("first frame against empty SDL2+GL", ratio, "x", detail, "<= 1.5x", ratio > 0 && ratio <= 1.5);
    }

    // Memory: peak of headless autoplay of every mission against the decoded assets, and the
    // resident memory after each unload.
    {
        const double assets = DecodedAssetBytes() / (1024.0 * 1024.0);
        const std::string prefs = TempPath("bench_speed_prefs");
        RemovePrefs(prefs);
        const Run r = Spawn({longshot, "--headless", "--autoplay", "--prefs", prefs});
        RemovePrefs(prefs);
        const double peak = double(r.maxRssKb) / 1024.0;
        const double allowed = 1.3 * assets + 10.0;
        char detail[128];
        std::snprintf(detail, sizeof detail, "%.1f MB peak (%.1f MB assets)", peak, assets);
        Row("peak memory headless against assets", assets > 0 ? peak / assets : 0.0, "x", detail,
            "<= 1.3x + 10 MB", peak <= allowed);

        const Run m = Spawn({self, "--child-memory"});
        std::vector<long> rss;
        std::stringstream ss(m.out);
        std::string word;
        ss >> word;
        for (long v; ss >> v;) rss.push_back(v);
        if (rss.size() >= 5) {
            const double first = double(rss[0]) / 1024.0, last = double(rss[4]) / 1024.0;
            std::string list;
            for (size_t i = 0; i < 5; ++i) list += (list.empty() ? "" : " ") + std::to_string(rss[i] / 1024);
            char d2[128];
            std::snprintf(d2, sizeof d2, "MB after unloads: %s", list.c_str());
            Row("memory after 5th unload against 1st", first > 0 ? last / first : 0.0, "x", d2, "flat (<= 1.05x)",
                first > 0 && last / first <= 1.05);
        }
    }
    return 0;
}
