/*
 * Finds components by type name and reads their fields by name, turning a missing or wrongly typed
 * field into an empty result, fallback or 0.
 */
#include "game/weapon/WeaponPeers.h"

namespace weapon {

eng::Component* FirstActiveComponent(const std::string& type) {
    eng::Component* found = nullptr;
    if (eng::Engine* e = eng::Engine::Current()) {
        e->ForEachActive([&](eng::GameObject* g) {
            // Stops at the first match; walking on would overwrite found with null.
            found = g->GetComponentByName(type);
            return found == nullptr;
        });
    }
    return found;
}

std::optional<int> FindIntField(eng::Component& c, const std::string& field) {
    const auto reading = eng::ReadField(c, field);
    // A value stored as 3.0 counts as floating point and is rejected too.
    if (!reading || !reading->value.is_number_integer()) return std::nullopt;
    return reading->value.get<int>();
}

int ReadIntField(eng::Component& c, const std::string& field, int fallback) {
    return FindIntField(c, field).value_or(fallback);
}

int ListFieldLength(eng::Component& c, const std::string& field) {
    const auto reading = eng::ReadField(c, field);
    return reading && reading->value.is_array() ? static_cast<int>(reading->value.size()) : 0;
}

}  // namespace weapon
