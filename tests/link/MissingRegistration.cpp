// Links eng_physics the ordinary way, as a program would by mistake: the object files the program
// calls into are kept, the ones that only register themselves (components, the layer's anchor) are
// dropped. The registration check must name the layer; a program that reports nothing missing
// here would lose components without a word.
#include <cstdio>

#include "engine/physics/Physics.h"
#include "engine/runtime/Modules.h"

int main() {
    // Some of the layer is used, so part of it is linked.
    eng::RaycastHit hit;
    eng::Physics::Raycast(eng::Vector3(0.0f), eng::Vector3(0.0f, 0.0f, 1.0f), hit);

    const std::vector<std::string> missing = eng::Modules::Missing();
    eng::Modules::Verify();  // the line a real program prints before it stops
    if (missing.size() == 1 && missing[0] == "eng_physics") return 0;
    std::fprintf(stderr, "expected exactly eng_physics to be reported missing, got %zu layer(s)\n", missing.size());
    return 1;
}
