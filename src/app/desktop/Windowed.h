#pragma once
// The desktop game: an SDL window with the GL renderer, real audio, mouse, keyboard and touch.
#include "app/Options.h"

namespace longshot {

/// Desktop run in a window; returns the exit code.
int RunWindowed(const Options& options);

}  // namespace longshot
