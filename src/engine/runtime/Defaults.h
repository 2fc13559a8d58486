#pragma once
// The defaults of a run, defined once: the command line, the host, the engine's start state and
// the tests all take them from here.
#include <cstdint>

namespace eng {

inline constexpr uint64_t kDefaultSeed = 12345;          ///< seed of the random generator
inline constexpr int kDefaultScreenWidth = 1280;         ///< screen size in pixels
inline constexpr int kDefaultScreenHeight = 720;
inline constexpr double kDefaultFrameStep = 1.0 / 60.0;  ///< s of real time per headless frame

}  // namespace eng
