#pragma once
// Texts the scripted mission events match exactly: tags, component type names reached by name and
// the operations they schedule. The spelling is part of the game's content, typos included.
namespace EventLiterals {

// --- Tags ------------------------------------------------------------------------------------------
inline constexpr const char* EnemyTag = "Enemy";
inline constexpr const char* BomberTag = "Bomber";
inline constexpr const char* HeliTag = "Heli";

// --- Components of other layers, reached by their registered names ---------------------------------
inline constexpr const char* HeliFlyType = "HeliFly";

// --- Missions with their own end-zone handling -----------------------------------------------------
inline constexpr int HelicopterEscapeMission = 14;

}  // namespace EventLiterals
