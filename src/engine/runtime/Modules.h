#pragma once
// Which registering layers made it into the program.
//
// Layers that register components, asset loaders or static resets while the program starts are
// linked whole, so none of their object files is dropped. Each carries a generated anchor file that
// nothing calls and that announces the layer (ENG_MODULE): the anchor is in the program exactly
// when the layer was linked whole. Every program lists the registering layers it was built with
// (ENG_EXPECT_MODULES, generated as well), and the host checks at start-up that each one
// announced itself, so a layer linked the wrong way fails at once with its name instead of a few
// components going missing.
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class Modules {
public:
    /// Records that a registering layer is present (from its anchor).
    static bool Announce(const char* layer);
    /// Records the registering layers the program was built with.
    static bool Expect(std::initializer_list<const char*> layers);
    /// The expected layers that did not announce themselves, in the order they were expected.
    static std::vector<std::string> Missing();
    /// Writes one line per missing layer to stderr; false when any is missing.
    static bool Verify();
};

}  // namespace eng

#define ENG_MODULE(layer) [[maybe_unused]] static const bool kModuleAnnounced = ::eng::Modules::Announce(#layer)
#define ENG_EXPECT_MODULES(...) \
    [[maybe_unused]] static const bool kModulesExpected = ::eng::Modules::Expect({__VA_ARGS__})
