#pragma once
// The longshot program: command line, backends, the frame loop.
#include <functional>

#include "app/Options.h"

namespace longshot {

class Host;

int RunApp(int argc, char** argv);
/// Headless run: null video and audio, fixed frame step, log on stdout.
int RunHeadless(const Options& options);
/// Desktop run in a window.
int RunWindowed(const Options& options);

/// The game installs its autoplay here (plays missions through the real aim path).
std::function<int(Host& host, const Options& options)>& AutoplayEntry();

/// The game installs how it switches between the mouse-look and the mouse-as-finger schemes.
std::function<void(bool touchScheme)>& DesktopSchemeHook();

/// Writes Options' start-up preferences and loads the first scene; returns an exit code (0 ok).
int StartFirstScene(Host& host, const Options& options);

}  // namespace longshot
