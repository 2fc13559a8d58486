#pragma once
// The frame loop of a windowed run, with its clock and its sleep injected (the desktop passes
// SDL's; tests pass a manual clock).
#include <functional>

namespace eng {
class Host;
}  // namespace eng

namespace longshot {

struct FrameLoopHooks {
    std::function<double()> now;               ///< real time in seconds
    std::function<void(double seconds)> sleep;  ///< waits that long (never called with <= 0)
    std::function<bool(long long frames)> stop; ///< checked after each frame
};

/// Runs frames until `stop` holds; returns how many ran. Each frame gets the real time since the
/// previous one began, except that a frame after a scene switch starts from the end of the switch:
/// the load time does not land in the new scene's first step. Frames are capped at the target
/// frame rate (60 when the game sets none) by sleeping for the rest of the frame.
long long RunFrameLoop(eng::Host& host, const FrameLoopHooks& hooks);

}  // namespace longshot
