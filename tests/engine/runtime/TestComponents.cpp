/*
 * Keeps the one shared event log and registers the recording component.
 */
#include "TestComponents.h"

namespace rt_test {
std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}
ENG_REGISTER(Rec);
}  // namespace rt_test
