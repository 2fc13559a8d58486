/*
 * Keeps registered reset functions in a function-local list, so registrations made during static
 * initialisation of any .cpp find it constructed.
 */
#include "engine/runtime/Statics.h"

#include <vector>

namespace eng {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

bool Statics::RegisterReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void Statics::ResetAll() {
    for (auto& r : Resets()) r();
}

}  // namespace eng
