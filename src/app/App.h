#pragma once
// The longshot program: command line, backends, the frame loop.
#include <functional>

#include "app/Options.h"
#include "engine/host/Host.h"

namespace longshot {

/// A run in a desktop window (the desktop part of the program provides it).
using WindowedRun = std::function<int(const Options& options)>;
/// The windowed run of the program's device part: app/desktop (SDL) or, on the web, app/web.
int RunWindowed(const Options& options);

/// The whole program: parses the command line and runs headless, windowed (through `windowed`;
/// unset, a windowed run is a start-up error) or one of the one-shot commands.
int RunApp(int argc, char** argv, const WindowedRun& windowed = {});
/// Headless run: null video and audio, fixed frame step, log on stdout.
int RunHeadless(const Options& options);

/// The user data folder of the game (preferences, screenshots, the desktop log, analytics).
std::string UserDataFolder();
/// The host options of a run: screen size, seed, the preference store of --prefs or the one in the
/// user data folder.
eng::HostOptions HostOptionsFor(const Options& options, bool headless);
/// Readies a built host for the game: its identity (product, identifier, build list), the user
/// data folder, and the platform services' frame clock. A headless run keeps the default platform
/// forms (nothing is opened, shown or written); a windowed run installs the desktop ones.
void PrepareHost(eng::Host& host);
/// Writes the start-up preferences of Options and loads the first scene; returns an exit code.
int StartFirstScene(eng::Host& host, const Options& options);
/// Plays the script of --script to its end and logs how it went; returns the exit code (0 every
/// step passed, 1 the script cannot be read, 2 a scene failed to load, 3 a step failed).
int RunScriptFile(eng::Host& host, const Options& options);

}  // namespace longshot
