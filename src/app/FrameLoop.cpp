/*
 * Paces frames against an injected clock: each turn steps the host, asks whether to stop, then
 * sleeps off the rest of the frame's budget.
 */
#include "app/FrameLoop.h"

#include "engine/host/Host.h"
#include "engine/runtime/Time.h"

namespace longshot {

long long RunFrameLoop(eng::Host& host, const FrameLoopHooks& hooks) {
    long long frames = 0;
    // Read just before the loop, so the first frame gets a step close to zero.
    double last = hooks.now();
    uint64_t switches = host.engine().sceneSwitchCount();
    for (;;) {
        const double start = hooks.now();
        host.Frame(start - last);
        last = start;
        ++frames;
        if (host.engine().sceneSwitchCount() != switches) {
            switches = host.engine().sceneSwitchCount();
            last = hooks.now();
        }
        if (hooks.stop && hooks.stop(frames)) break;
        const int fps = eng::Time::targetFrameRate() > 0 ? eng::Time::targetFrameRate() : 60;
        // At 60 frames per second, 0.010 s of work leaves about 0.0067 s to sleep; a frame over
        // 0.0167 s leaves nothing and the next starts at once.
        const double spare = 1.0 / fps - (hooks.now() - start);
        if (spare > 0.0 && hooks.sleep) hooks.sleep(spare);
    }
    return frames;
}

}  // namespace longshot
