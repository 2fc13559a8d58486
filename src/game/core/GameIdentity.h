#pragma once
// What the game tells the engine and the platform about itself at start-up: its product name (the
// user data folder and the screenshot names carry it), its application identifier (the store page)
// and its scenes in build order. The engine holds no such constants; the program applies these.
#include <string>
#include <vector>

namespace eng {
class Engine;
}  // namespace eng

namespace game {

struct GameIdentity {
    std::string productName;
    std::string identifier;
    /// Build order: the splash scene at index 0 loads the next one in this list.
    std::vector<std::string> buildList;
};

/// The game's own identity.
const GameIdentity& Identity();
/// Sets the product name and identifier of eng::Application and the engine's build list.
void ApplyIdentity(eng::Engine& engine);

}  // namespace game
