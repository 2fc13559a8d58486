/*
 * Collects the names of the layers that announced themselves and of those the program expects, in
 * one static object created on first use, and reports the difference. Both recording calls return
 * true so that they can initialise a constant; checking makes sense once static initialisation is
 * over, when both lists are filled.
 */
#include "engine/runtime/Modules.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {
struct State {
    std::vector<std::string> announced;
    std::vector<std::string> expected;
};
// Filled during static initialisation, in whatever order the files run.
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Modules::Announce(const char* layer) {
    S().announced.emplace_back(layer);
    return true;
}

bool Modules::Expect(std::initializer_list<const char*> layers) {
    for (const char* l : layers) S().expected.emplace_back(l);
    return true;
}

std::vector<std::string> Modules::Missing() {
    std::vector<std::string> out;
    const State& s = S();
    // With "a" announced and "a", "b" expected, the result is "b"; a missing name that was
    // expected twice is listed twice.
    for (const std::string& e : s.expected)
        if (std::find(s.announced.begin(), s.announced.end(), e) == s.announced.end()) out.push_back(e);
    return out;
}

bool Modules::Verify() {
    const std::vector<std::string> missing = Missing();
    for (const std::string& m : missing)
        std::fprintf(stderr,
                     "the layer %s was not linked whole: its components, loaders and resets are not registered "
                     "(link it with longshot_link)\n",
                     m.c_str());
    return missing.empty();
}

}  // namespace eng
