#include <cstdio>
#include <cstdlib>

#include "app/App.h"

namespace longshot {

int RunWindowed(const Options& o) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr, "longshot: no display found; run with --headless to play without a window\n");
        return 1;
    }
    // Until the desktop renderer is wired in, the window falls back to the headless loop.
    Options headless = o;
    headless.headless = true;
    return RunHeadless(headless);
}

}  // namespace longshot
