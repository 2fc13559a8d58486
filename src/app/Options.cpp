/*
 * Reads the command line into an Options struct and holds the help text. ParseOptions walks the
 * arguments once from left to right, matching each against the known names and pulling in the
 * following value where one is needed; the first bad argument ends the walk with a one-line
 * reason. Numbers are checked for form and range here, so later code can divide by the frame step
 * without testing for zero. Whether the named files and scenes exist is left to the code that
 * opens them.
 */
#include "app/Options.h"

#include <cstdlib>
#include <cstring>

#include "engine/runtime/Text.h"

namespace longshot {

const char* UsageText() {
    return R"(usage: longshot [options]
  --headless            null video and audio, fixed frame step, log on stdout; no window
  --scene NAME          start in this scene ("GamePlay", "MainMenu", ...) instead of build index 0
  --level N             write the preference "Level" = N before the first scene loads
  --prefs PATH          the preference store file (default: the user's data folder)
  --seed N              seed of the engine's random generator (default: a fixed value in
                        headless mode, so two headless runs are identical)
  --dt SECONDS          headless frame step (default 1/60)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of unscaled simulated time (frames x dt)
  --script FILE         play an automation script; the run stops when it ends
  --autoplay            play missions through the real aim path
  --mission N           with --autoplay: only mission N (default: every mission in order)
  --check-scene FILE    load and validate a scene or template file, print every problem, exit
  --size WxH            window or virtual screen size in pixels (default 1280x720)
  --touch               desktop: the mouse acts as a finger instead of the mouse-look scheme
  --log FILE            also write the log to FILE
  --help                print this
exit codes: 0 ok, 1 usage or start-up error, 2 a scene or asset failed to load,
            3 a script expectation failed or an autoplayed mission did not complete
)";
}

// Accepts a plain number or a fraction: "1/60" is split at the slash into 1 and 60 and gives about
// 0.01667. Only the first slash splits, so "1/2/3" fails on its second part, "2/3".
static bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const size_t slash = s.find('/');
    char* end = nullptr;
    if (slash != std::string::npos) {
        const double a = std::strtod(s.substr(0, slash).c_str(), &end);
        // The end pointer has to reach the terminator, so trailing text such as "1s/60" is
        // refused.
        if (*end) return false;
        const double b = std::strtod(s.substr(slash + 1).c_str(), &end);
        // An empty part after the slash, as in "1/", reads as 0 and is refused here together with
        // a real zero divisor.
        if (*end || b == 0) return false;
        out = a / b;
        return true;
    }
    out = std::strtod(s.c_str(), &end);
    return *end == 0;
}

// An option given twice keeps its last value. On failure the struct still holds what was read
// before the bad argument, so callers should not use it then.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves the loop's index onto the value, so the loop's own step then passes it and it is
        // not read as an option. The next argument is taken whatever it looks like.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--touch") o.touch = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") { if (!value(o.scene)) return false; }
        else if (a == "--prefs") { if (!value(o.prefsPath)) return false; }
        else if (a == "--script") { if (!value(o.script)) return false; }
        else if (a == "--check-scene") { if (!value(o.checkScene)) return false; }
        else if (a == "--log") { if (!value(o.logFile)) return false; }
        else if (a == "--level" || a == "--mission" || a == "--frames" || a == "--seed") {
            if (!value(v)) return false;
            // The seed is parsed apart from the other counts because it may be larger than an int
            // can hold; the continue below then skips the int parsing.
            if (a == "--seed") {
                char* end = nullptr;
                const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
                // The empty test is needed because strtoull on an empty string also stops at the
                // terminator and would pass as 0.
                if (v.empty() || *end) {
                    error = "option --seed needs a whole number, got \"" + v + "\"";
                    return false;
                }
                o.seed = s;
                continue;
            }
            auto n = eng::text::ParseInt(v);
            if (!n || *n < 0) {
                error = "option " + a + " needs a whole number of 0 or more, got \"" + v + "\"";
                return false;
            }
            if (a == "--level") o.level = *n;
            else if (a == "--mission") o.mission = *n;
            else o.frames = *n;
        } else if (a == "--dt" || a == "--seconds") {
            if (!value(v)) return false;
            double d = 0;
            // Zero parses as a number but is refused by the second test, as is "0/5".
            if (!ParseDouble(v, d) || d <= 0) {
                error = "option " + a + " needs a positive number of seconds, got \"" + v + "\"";
                return false;
            }
            if (a == "--dt") o.dt = d;
            else o.seconds = d;
        } else if (a == "--size") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            // For "800x600" the x is at index 3, so the parts are "800" and "600". Without an x
            // both stay empty and the check below refuses the value.
            auto w = x == std::string::npos ? std::nullopt : eng::text::ParseInt(v.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : eng::text::ParseInt(v.substr(x + 1));
            // Both bounds are inclusive: 64x64 passes and 63x64 does not.
            if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) {
                error = "option --size needs WIDTHxHEIGHT (64 to 16384 each), got \"" + v + "\"";
                return false;
            }
            o.width = *w;
            o.height = *h;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // Tested after the loop, so the two options may come in either order.
    if (o.mission && !o.autoplay) {
        error = "option --mission needs --autoplay";
        return false;
    }
    return true;
}

}  // namespace longshot
