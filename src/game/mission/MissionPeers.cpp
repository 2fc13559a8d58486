/*
 * Looks up components by type name and flags by string, so the mission run needs no include of the
 * target, shooter or end zone classes. Searches walk the active objects afresh on each call and
 * keep no results. Flags live in one map of names to borrowed pointers: owners bind their storage
 * first, and later reads and clears go straight to that storage.
 */
#include "game/mission/MissionPeers.h"

#include <map>

#include "game/mission/MissionLiterals.h"
#include "game/weapon/Gun.h"
#include "game/weapon/GunHanddle.h"

namespace mission {
namespace {

using namespace MissionLiterals;

// Names are compared as text through string_view; comparing two plain char pointers would compare
// addresses. Without a current engine the list is empty.
std::vector<eng::Component*> ActiveOfType(const char* type) {
    std::vector<eng::Component*> out;
    if (eng::Engine* e = eng::Engine::Current()) {
        e->ForEachActive([&](eng::GameObject* g) {
            for (auto& c : g->components())
                if (type == std::string_view(c->TypeName())) out.push_back(c.get());
            return true;
        });
    }
    return out;
}

// The map is built on first use, so a bind from another file's static initialiser works whatever
// the initialisation order.
std::map<std::string, bool*>& Flags() {
    static std::map<std::string, bool*> flags;
    return flags;
}

}  // namespace

std::vector<eng::Component*> ActiveHitBodies() { return ActiveOfType(HitBodyType); }

bool IsEnemyDead(eng::Component& hitBody) { return ReadBoolField(hitBody, IsEnemyDeadField); }

void PlayDeathAnim(eng::Component& hitBody) { hitBody.CallMethod(DeathAnimOperation); }

eng::Component* ShooterOn(const eng::GameObject& go) { return go.GetComponentByName(AIshootingType); }

std::vector<eng::Component*> ActiveShooters() { return ActiveOfType(AIshootingType); }

Gun* GunOn(const eng::GameObject& rifle) { return rifle.GetComponent<Gun>(); }

Gun* CurrentGun() {
    GunHanddle* holder = GunHanddle::Static.Get();
    return holder ? holder->Current() : nullptr;
}

bool EnemyDeathConform() { return Gun::enemyDeathConform; }

void ClearEnemyDeathConform() { Gun::enemyDeathConform = false; }

bool* BindRunFlag(const std::string& name, bool* flag) {
    // Indexing creates a null slot for a new name, which is why a first bind returns null.
    bool*& slot = Flags()[name];
    bool* previous = slot;
    slot = flag;
    return previous;
}

bool* RunFlag(const std::string& name) {
    auto it = Flags().find(name);
    return it == Flags().end() ? nullptr : it->second;
}

bool ReadRunFlag(const std::string& name) {
    bool* f = RunFlag(name);
    return f && *f;
}

void ClearRunFlag(const std::string& name) {
    if (bool* f = RunFlag(name)) *f = false;
}

// A field that exists but does not hold a boolean also gives the fallback.
bool ReadBoolField(eng::Component& c, const std::string& field, bool fallback) {
    const auto reading = eng::ReadField(c, field);
    return reading && reading->value.is_boolean() ? reading->value.get<bool>() : fallback;
}

}  // namespace mission
