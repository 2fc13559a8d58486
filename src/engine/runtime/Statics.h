#pragma once
// Statics the game keeps across scene loads are plain C++ statics. Each registers a function that
// returns it to its process-start value, so a test (or a fresh run in the same process) can start
// like a new process.
#include <functional>

namespace eng {

class Statics {
public:
    static bool RegisterReset(std::function<void()> reset);
    /// Runs every registered reset.
    static void ResetAll();
};

/// Registers a reset function at static-initialisation time; place in a .cpp file.
#define ENG_STATIC_RESET(fn) \
    static const bool ENG_STATIC_RESET_CONCAT(kStaticReset_, __LINE__) = ::eng::Statics::RegisterReset(fn)
#define ENG_STATIC_RESET_CONCAT_INNER(a, b) a##b
#define ENG_STATIC_RESET_CONCAT(a, b) ENG_STATIC_RESET_CONCAT_INNER(a, b)

}  // namespace eng
