/*
 * Keeps the product name, identifier and scene order in one function-local static, built on first
 * use, and hands them to the application and the engine.
 */
#include "game/core/GameIdentity.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"

namespace game {

const GameIdentity& Identity() {
    static const GameIdentity id{"Longshot", "com.longshot.sniper", {"Splash", "MainMenu", "GamePlay"}};
    return id;
}

void ApplyIdentity(eng::Engine& engine) {
    const GameIdentity& id = Identity();
    eng::Application::SetProductName(id.productName);
    eng::Application::SetIdentifier(id.identifier);
    engine.SetBuildList(id.buildList);
}

}  // namespace game
